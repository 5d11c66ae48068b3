// The scanf engine: a format loop over a byte source with push-back, and one reader per kind of
// conversion (characters, strings, scan sets, integers, floating point).
#include "basictk/rtlcore/srcwrappers/scanf.h"

#include "basictk/rtlcore/srcwrappers/numfmt.h"
#include "basictk/rtlcore/srcwrappers/utf.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace btk::fmt;

namespace {

// Set by '*' in a conversion: the input is read and matched as usual, but no argument is fetched,
// nothing is stored and the item is not counted.
constexpr uint32_t kSuppress = 0x200;
constexpr uint32_t kNoSkip = 0x40000;
// Args::get gives null above this number, which makes run stop with the items assigned so far. It
// also bounds the pointer table on the heap.
constexpr int kMaxArgs = 2048;
// Sign, prefix and digits share these characters of the buffer in integer(); one more byte holds
// the NUL.
constexpr int kIntChars = 31;
constexpr int kFloatChars = 127;
// Has a value of its own beside the Status codes, since wide_char also returns -1 for bad input.
// It is negative too, so callers test for it before their general test for u < 0.
constexpr int kNoRoom = -3;

// Results of a reader. Both failures end the scan; they differ when nothing has been assigned yet,
// where run turns kInputError into -1 and kMatchFailure into 0.
enum Status { kAssigned = 1, kSuppressed = 0, kInputError = -1, kMatchFailure = -2 };

// Space and the codes 9 to 13, whatever the locale. The end marker -1 is not a space, so skipping
// loops stop at the end of input.
bool is_space(int c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Byte reader over the source for the whole scan. The readers work by reading one byte too far and
// giving it back, so get and unget must stay in balance for the consumed count to be right.
class Input {
public:
    Input(btk_scan_source* s, const btk_io_ops* ops) : s_(s), ops_(ops) {}

    int get() {
        if (s_->pos == s_->end) {
            // Once a refill has failed, later calls return -1 without asking the source again,
            // until unget pushes a byte through ops_.
            if (ended_ || ops_->refill(s_) <= 0) {
                ended_ = true;
                return -1;
            }
        }
        ++consumed_;
        return static_cast<unsigned char>(*s_->pos++);
    }

    // Puts a byte back in front of the unread input.
    void unget(int c) {
        // Lets callers give back whatever get returned, the end marker included, without a test of
        // their own.
        if (c < 0)
            return;
        --consumed_;
        // The byte is still in the buffer just before pos, so stepping back is enough. This relies
        // on callers giving back the same bytes in reverse order of reading, because c itself is
        // not written.
        if (s_->pos > s_->start) {
            --s_->pos;
            return;
        }
        // Nothing lies before pos, so the byte has to go through push_back. The unread rest goes
        // first, from its last byte to its first, and c last, so that the byte pushed latest is
        // the next one to read. With "bc" unread and c = 'a', the pushes are c, b, a.
        while (s_->end > s_->pos)
            ops_->push_back(static_cast<unsigned char>(*--s_->end), s_);
        ops_->push_back(c, s_);
        // The buffer is now empty and the bytes sit with the source, so get must be allowed to
        // call refill again even after an earlier end of input.
        ended_ = false;
    }

    int consumed() const { return consumed_; }

private:
    btk_scan_source* s_;
    const btk_io_ops* ops_;
    int consumed_ = 0;
    bool ended_ = false;
};

// Random access to the variable arguments. A va_list can only be walked forward, so each pointer
// is kept once fetched and a format such as "%2$d %1$d" can go back to an earlier one.
class Args {
public:
    explicit Args(va_list* ap) : ap_(ap) {}
    // Argument n (1-based); NULL beyond the supported count.
    void* get(int n) {
        if (n < 1 || n > kMaxArgs)
            return nullptr;
        // Fetches everything up to n in order: a first get(3) reads three pointers, and a later
        // get(1) takes first_[0] without touching the list. Reading them all as void* works
        // because scanf arguments are pointers.
        while (copied_ < n) {
            void* p = va_arg(*ap_, void*);
            if (copied_ < 64) {
                first_[copied_] = p;
            } else {
                // The table for argument 65 and up is allocated when first needed, so ordinary
                // formats do not use the heap.
                if (!rest_)
                    rest_ = std::make_unique<void*[]>(kMaxArgs - 64);
                rest_[copied_ - 64] = p;
            }
            ++copied_;
        }
        return n <= 64 ? first_[n - 1] : rest_[n - 65];
    }

private:
    va_list* ap_;
    void* first_[64];
    std::unique_ptr<void*[]> rest_;
    int copied_ = 0;
};

// Stores v at the size the flags ask for, keeping the low bits. A plain integer was limited to 32
// bits before, not to the narrower type, so 70000 read into a short becomes 4464.
void store_integer(void* p, uint32_t flags, uint64_t v) {
    if (is_wide_int(flags))
        *static_cast<int64_t*>(p) = static_cast<int64_t>(v);
    else if (flags & kSizeShort)
        *static_cast<short*>(p) = static_cast<short>(v);
    else if (flags & kSizeChar)
        *static_cast<signed char*>(p) = static_cast<signed char>(v);
    else
        *static_cast<int*>(p) = static_cast<int>(v);
}

int digit_value(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than any base in use, so one comparison with the base rejects both non-digits and the
    // end marker -1.
    return 99;
}

// One parsed conversion. A width of 0 means none was given; the readers then take 1 for characters
// and no limit for the others.
struct Spec {
    char conv;
    int width;
    uint32_t flags;
};

// Reads one conversion and stores it through arg_. The argument is null when the conversion is
// suppressed, so each store has to come after a test of kSuppress.
class Scanner {
public:
    Scanner(Input& in, void* arg) : in_(in), arg_(arg) {}

    int characters(const Spec& s) {
        const int width = s.width ? s.width : 1;
        const bool store = !(s.flags & kSuppress);
        if (!(s.flags & kSizeLong)) {
            char* out = static_cast<char*>(arg_);
            int n = 0;
            for (; n < width; ++n) {
                const int c = in_.get();
                if (c < 0)
                    break;
                if (store)
                    out[n] = static_cast<char>(c);
            }
            // A field cut short by the end of input still counts as assigned; just a field with no
            // byte at all is an input error. No NUL is added, unlike in string().
            if (n == 0)
                return kInputError;
            return store ? kAssigned : kSuppressed;
        }
        // The width counts UTF-16 units, the caller's buffer holds that many.
        char16_t* out = static_cast<char16_t*>(arg_);
        int n = 0;
        while (n < width) {
            char16_t units[2];
            const int u = wide_char(units, width - n);
            if (u == 0)
                break;
            // A character outside the BMP takes two units. With one unit left it stays unread and
            // the field ends before it; with "%1lc" nothing fits at all, which is a match failure.
            if (u == kNoRoom) {
                if (n == 0)
                    return kMatchFailure;
                break;
            }
            if (u < 0)
                return kInputError;
            if (store) {
                for (int i = 0; i < u; ++i)
                    out[n + i] = units[i];
            }
            n += u;
        }
        if (n == 0 && store)
            return kInputError;
        return store ? kAssigned : kSuppressed;
    }

    int string(const Spec& s) {
        const int width = s.width ? s.width : INT_MAX;
        const bool store = !(s.flags & kSuppress);
        if (!(s.flags & kSizeLong)) {
            char* out = static_cast<char*>(arg_);
            int n = 0;
            while (n < width) {
                const int c = in_.get();
                if (c < 0)
                    break;
                if (is_space(c)) {
                    // The space that ends the word goes back, so that a following %c or literal
                    // still sees it.
                    in_.unget(c);
                    break;
                }
                if (store)
                    out[n] = static_cast<char>(c);
                ++n;
            }
            if (store)
                out[n] = 0;
            return store ? kAssigned : kSuppressed;
        }
        // The width counts UTF-16 units, the caller's buffer holds that many and the NUL.
        char16_t* out = static_cast<char16_t*>(arg_);
        int n = 0;
        while (n < width) {
            char16_t units[2];
            unsigned char bytes[4];
            int len = 0;
            // Also asks for the raw bytes, because a wide space can be several bytes long and has
            // to be given back as it was read.
            const int u = wide_char(units, width - n, bytes, &len);
            if (u == 0)
                break;
            if (u == kNoRoom) {
                if (n == 0)
                    return kMatchFailure;
                break;
            }
            if (u < 0)
                return kInputError;
            if (u == 1 && btk_iswspace(units[0])) {
                // Last byte first, as unget requires.
                while (len > 0)
                    in_.unget(bytes[--len]);
                break;
            }
            if (store) {
                for (int i = 0; i < u; ++i)
                    out[n + i] = units[i];
            }
            n += u;
        }
        if (store)
            out[n] = 0;
        return store ? kAssigned : kSuppressed;
    }

    int scan_set(const Spec& s, const bool* set) {
        const int width = s.width ? s.width : INT_MAX;
        const bool store = !(s.flags & kSuppress);
        char* out = static_cast<char*>(arg_);
        int n = 0;
        while (n < width) {
            const int c = in_.get();
            if (c < 0)
                break;
            // c is 0 to 255 here, since the end was handled above, so it is a valid index into the
            // 256 entries.
            if (!set[c]) {
                in_.unget(c);
                break;
            }
            if (store)
                out[n] = static_cast<char>(c);
            ++n;
        }
        // Unlike string(), an empty match fails, and the argument is left untouched.
        if (n == 0)
            return kMatchFailure;
        if (store)
            out[n] = 0;
        return store ? kAssigned : kSuppressed;
    }

    // Collects the number's text in buf, always holding one byte of lookahead in c, then converts
    // it with strtoll or strtoull. A base of 0 means that the prefix decides: "0x1A" gives 26,
    // "017" gives 15 and "17" gives 17.
    int integer(const Spec& s, int base, bool is_signed, bool prefix_allowed) {
        const int width = s.width ? s.width : INT_MAX;
        char buf[kIntChars + 1];
        int n = 0, used = 0;
        bool digits = false;
        int c = in_.get();
        if ((c == '+' || c == '-') && used < width) {
            buf[n++] = static_cast<char>(c);
            ++used;
            c = in_.get();
        }
        if (c == '0' && used < width) {
            buf[n++] = '0';
            ++used;
            digits = true;
            c = in_.get();
            // A leading zero alone selects octal for %i; the 0x test below may still raise this to
            // 16.
            if (base == 0)
                base = 8;
            if ((c == 'x' || c == 'X') && prefix_allowed && used < width) {
                const int x = c;
                ++used;
                c = in_.get();
                if (c < 0 || used >= width || digit_value(c) >= 16) {
                    // A 0x prefix without digits: the x stays unread and the number is 0.
                    in_.unget(c);
                    in_.unget(x);
                    // Both bytes are already back, so c is marked as ended: the digit loops and
                    // the final unget then do nothing. For "0xg" the result is 0 and "xg" stays
                    // unread.
                    c = -1;
                } else {
                    base = 16;
                    buf[n++] = static_cast<char>(x);
                    if (c == '0') {
                        buf[n++] = '0';
                        ++used;
                        c = in_.get();
                    }
                }
            }
            // Further zeros count towards the width but are not stored, so a long run of them does
            // not use up the buffer.
            while (c == '0' && used < width) {
                ++used;
                c = in_.get();
            }
        }
        if (base == 0)
            base = 10;
        while (c >= 0 && used < width && n < kIntChars && digit_value(c) < base) {
            buf[n++] = static_cast<char>(c);
            ++used;
            digits = true;
            c = in_.get();
        }
        // The lookahead byte did not belong to the number, or lay beyond the width.
        in_.unget(c);
        if (!digits) {
            // Without digits buf can hold nothing but a sign, which goes back after the lookahead
            // byte, so the input stands where it did before the call.
            if (n > 0)
                in_.unget(buf[n - 1]);
            return kMatchFailure;
        }
        buf[n] = 0;
        if (s.flags & kSuppress)
            return kSuppressed;
        uint64_t v;
        // The conversion functions set errno on overflow; the caller's value is put back below.
        const int saved = errno;
        if (is_signed) {
            long long x = std::strtoll(buf, nullptr, base);
            // Overflow saturates: strtoll stops at the 64-bit limits and this narrows to 32 bits,
            // so %d on 3000000000 stores 2147483647.
            if (!is_wide_int(s.flags))
                x = x > INT32_MAX ? INT32_MAX : (x < INT32_MIN ? INT32_MIN : x);
            v = static_cast<uint64_t>(x);
        } else {
            const bool neg = buf[0] == '-';
            // The sign is skipped, so that the size limit applies to the magnitude before the
            // negation. "-1" with %u gives 1, then 4294967295 after the negation and the cut to 32
            // bits.
            unsigned long long x = std::strtoull(buf + (neg || buf[0] == '+'), nullptr, base);
            if (!is_wide_int(s.flags) && x > UINT32_MAX)
                x = UINT32_MAX;
            v = neg ? 0 - x : x;
            if (!is_wide_int(s.flags))
                v = static_cast<uint32_t>(v);
        }
        errno = saved;
        if (s.conv == 'p')
            *static_cast<void**>(arg_) = reinterpret_cast<void*>(v);
        else
            store_integer(arg_, s.flags, v);
        return kAssigned;
    }

    // Reduces the number to decimal digits without a point plus a power of ten, and gives that to
    // strtod. "12.5" becomes "125e-1" and "0.05" becomes "5e-2". With no point in the text, the
    // locale's decimal character has no effect.
    int floating(const Spec& s) {
        const int width = s.width ? s.width : INT_MAX;
        char mant[kFloatChars + 1];
        int n = 0, used = 0;
        long exp_adjust = 0;
        bool digit = false, point = false;
        int c = in_.get();
        if ((c == 'n' || c == 'N') && width >= 3) {
            const int a = in_.get();
            if (a == 'a' || a == 'A') {
                const int b = in_.get();
                if (b == 'n' || b == 'N')
                    return store_float(s, HUGE_VAL);
                in_.unget(b);
            }
            // The bytes return in reverse order of reading; a or b may be the end marker, which
            // unget ignores.
            in_.unget(a);
            in_.unget(c);
            return kMatchFailure;
        }
        bool negative = false, had_sign = false;
        if ((c == '+' || c == '-') && used < width) {
            negative = c == '-';
            had_sign = true;
            ++used;
            c = in_.get();
        }
        // Turns true at the first non-zero digit. Zeros before it are not stored; those after the
        // point just lower the exponent.
        bool significant = false;
        for (;;) {
            if (c >= '0' && c <= '9' && used < width) {
                digit = true;
                ++used;
                if (c == '0' && !significant) {
                    if (point)
                        --exp_adjust;
                } else {
                    significant = true;
                    // Keeps up to 119 significant digits. A digit dropped before the point
                    // multiplies the value by ten, so it raises the exponent; one dropped after
                    // the point changes nothing there.
                    if (n < kFloatChars - 8) {
                        mant[n++] = static_cast<char>(c);
                        if (point)
                            --exp_adjust;
                    } else if (!point) {
                        ++exp_adjust;
                    }
                }
                c = in_.get();
            } else if (c == '.' && !point && used < width) {
                point = true;
                ++used;
                c = in_.get();
            } else {
                break;
            }
        }
        // A sign or a point alone is no number. Lookahead, point and sign go back in that order,
        // the reverse of reading.
        if (!digit) {
            in_.unget(c);
            if (point)
                in_.unget('.');
            if (had_sign)
                in_.unget(negative ? '-' : '+');
            return kMatchFailure;
        }
        long exponent = 0;
        if ((c == 'e' || c == 'E') && used < width) {
            const int e = c;
            // Counts the width for the exponent separately, since the 'e' may turn out not to
            // belong to the number.
            int u = used + 1;
            int sign = in_.get();
            int t = sign;
            bool neg_exp = false;
            if ((t == '+' || t == '-') && u < width) {
                neg_exp = t == '-';
                ++u;
                t = in_.get();
            } else {
                sign = 0;
            }
            if (t >= '0' && t <= '9' && u < width) {
                while (t >= '0' && t <= '9' && u < width) {
                    // The value stops growing at six digits, which prevents overflow, while the
                    // remaining digits are still read. An exponent that large is far outside the
                    // range of double anyway.
                    if (exponent < 100000)
                        exponent = exponent * 10 + (t - '0');
                    ++u;
                    t = in_.get();
                }
                if (neg_exp)
                    exponent = -exponent;
                used = u;
                c = t;
            } else {
                // No digit follows, so the number ends before the 'e'. For "1e+x" the x and the +
                // go back here and the e by the common unget below, leaving the value 1.
                in_.unget(t);
                if (sign)
                    in_.unget(sign);
                c = e;
            }
        }
        in_.unget(c);
        if (s.flags & kSuppress)
            return kSuppressed;
        char text[kFloatChars + 40];
        int k = 0;
        if (negative)
            text[k++] = '-';
        // Nothing but zeros was read; strtod needs a digit before the exponent. A minus sign is
        // kept, so "-0.0" yields negative zero.
        if (n == 0)
            text[k++] = '0';
        std::memcpy(text + k, mant, static_cast<size_t>(n));
        k += n;
        const long e10 = exponent + exp_adjust;
        text[k++] = 'e';
        long mag = e10 < 0 ? -e10 : e10;
        if (e10 < 0)
            text[k++] = '-';
        // The exponent's digits come out lowest first and are copied in reverse. The do loop
        // writes one digit even for 0.
        char rev[24];
        int r = 0;
        do {
            rev[r++] = static_cast<char>('0' + mag % 10);
            mag /= 10;
        } while (mag);
        while (r)
            text[k++] = rev[--r];
        text[k] = 0;
        const int saved = errno;
        const double v = std::strtod(text, nullptr);
        errno = saved;
        return store_float(s, v);
    }

private:
    Input& in_;
    void* arg_;

    // Picks double or float by the size flags, as %lf and %f need different targets.
    int store_float(const Spec& s, double v) {
        if (s.flags & kSuppress)
            return kSuppressed;
        if (is_wide_int(s.flags))
            *static_cast<double*>(arg_) = v;
        else
            *static_cast<float*>(arg_) = std::isnan(v) ? HUGE_VALF : static_cast<float>(v);
        return kAssigned;
    }

    // Reads one multibyte character as UTF-16 units; 0 at the end of input, -1 for an invalid one,
    // kNoRoom (the character left unread) when it needs more than `room` units.
    int wide_char(char16_t* units, int room, unsigned char* bytes = nullptr, int* len = nullptr) {
        unsigned char b[4];
        int c = in_.get();
        if (c < 0)
            return 0;
        b[0] = static_cast<unsigned char>(c);
        const int need = btk::utf::utf8_lead_length(b[0]);
        int got = 1;
        while (got < need) {
            c = in_.get();
            if (c < 0)
                return -1;
            b[got++] = static_cast<unsigned char>(c);
        }
        if (bytes) {
            std::memcpy(bytes, b, static_cast<size_t>(got));
            *len = got;
        }
        char32_t cp;
        if (btk::utf::decode_utf8(b, static_cast<size_t>(got), &cp) < 0)
            return -1;
        const int u = btk::utf::encode_utf16(cp, units);
        if (u > room) {
            // Gives back the whole character, so that the next conversion can read it.
            while (got > 0)
                in_.unget(b[--got]);
            return kNoRoom;
        }
        return u;
    }
};

// Builds the scan set after '['; returns the position after the closing ']'.
const char* build_set(const char* p, bool* set) {
    bool negate = false;
    if (*p == '^') {
        negate = true;
        ++p;
    }
    bool member[256] = {};
    // The first character is a member whatever it is, so "[]a]" contains ']' and a leading '-'
    // stands for itself. It also guarantees that p[-1] below is part of the set.
    if (*p) {
        member[static_cast<unsigned char>(*p)] = true;
        ++p;
    }
    while (*p && *p != ']') {
        const unsigned char prev = static_cast<unsigned char>(p[-1]);
        // A range needs an upper end that is not ']' and not below the lower end; otherwise the
        // '-' is an ordinary member. For "[0-9]" prev is '0', and the codes 48 to 57 are set.
        if (*p == '-' && p[1] && p[1] != ']' && static_cast<unsigned char>(p[1]) >= prev) {
            for (int c = prev; c <= static_cast<unsigned char>(p[1]); ++c)
                member[c] = true;
            p += 2;
        } else {
            member[static_cast<unsigned char>(*p)] = true;
            ++p;
        }
    }
    if (*p == ']')
        ++p;
    // Comparing with negate flips each entry for a '^' set and leaves it as it is otherwise.
    for (int c = 0; c < 256; ++c)
        set[c] = member[c] != negate;
    return p;
}

// Walks the format once, matching spaces and literals itself and making a Scanner for each
// conversion. It ends at the first failure, with the count so far or -1 as the kind of failure
// demands.
int run(Input& in, const char* format, va_list* ap) {
    Args args(ap);
    int assigned = 0, counter = 0;
    const auto ended = [&] { return assigned ? assigned : -1; };
    const char* p = format;
    while (*p) {
        char32_t cp;
        const int len = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(p), 4, &cp);
        if (len < 0)
            return assigned;
        // A space in the format matches any amount of input space, even none, so reaching the end
        // of input here is not an error.
        if (len == 1 && is_space(*p)) {
            int c;
            while ((c = in.get()) >= 0 && is_space(c)) {
            }
            in.unget(c);
            ++p;
            continue;
        }
        if (*p != '%' || p[1] == '%') {
            // "%%" compares one percent sign but advances two in the format. Other characters are
            // compared byte by byte in their UTF-8 form, without skipping input spaces first.
            const int n = *p == '%' ? 1 : len;
            for (int i = 0; i < n; ++i) {
                const int c = in.get();
                if (c < 0)
                    return ended();
                if (c != static_cast<unsigned char>(p[i])) {
                    in.unget(c);
                    return assigned;
                }
            }
            p += *p == '%' ? 2 : len;
            continue;
        }
        ++p;
        Spec s{0, 0, 0};
        int argnum = -1;
        if (*p >= '0' && *p <= '9') {
            const char* q = p;
            long v = 0;
            while (*q >= '0' && *q <= '9') {
                if (v < 100000)
                    v = v * 10 + (*q - '0');
                ++q;
            }
            // The digits are an argument number just when '$' follows. Otherwise p has not moved,
            // and they are read again below as the width: "%2$d" stores to argument 2, "%2d" reads
            // at most two characters.
            if (*q == '$') {
                argnum = static_cast<int>(v);
                p = q + 1;
            }
        }
        for (;; ++p) {
            if (*p == '*')
                s.flags |= kSuppress;
            else if (*p != '&')
                break;
        }
        long width = 0;
        while (*p >= '0' && *p <= '9') {
            if (width < 100000)
                width = width * 10 + (*p - '0');
            ++p;
        }
        s.width = static_cast<int>(width);
        // The test of *p comes first because strchr would also find the terminating NUL.
        if (*p && std::strchr("ILNPUhjltwz", *p)) {
            uint32_t allowed = 0;
            btk_printf_parse_size(&p, &s.flags, &allowed);
        }
        if (!*p)
            return -1;
        s.conv = *p++;
        void* arg = nullptr;
        if (!(s.flags & kSuppress)) {
            // Suppressed conversions take no argument, so in "%*d %d" the second conversion uses
            // argument 1.
            ++counter;
            arg = args.get(argnum > 0 ? argnum : counter);
            if (!arg)
                return assigned;
        }
        // Handled before the end-of-input test, so %n still works when all input has been read. It
        // reads nothing and does not add to the result.
        if (s.conv == 'n') {
            if (arg)
                store_integer(arg, s.flags, static_cast<uint64_t>(static_cast<int64_t>(in.consumed())));
            continue;
        }
        bool set[256];
        if (s.conv == '[')
            p = build_set(p, set);
        // Characters and sets take spaces as data; the other conversions start at the first
        // non-space byte.
        const bool skip = !(s.conv == 'c' || s.conv == 'C' || s.conv == '[');
        // Reads ahead to tell the end of input, which may give -1, from input that does not match.
        // The byte goes back before the reader starts.
        int c = in.get();
        if (c < 0)
            return ended();
        if (skip && !(s.flags & kNoSkip)) {
            while (c >= 0 && is_space(c))
                c = in.get();
            if (c < 0)
                return ended();
        }
        in.unget(c);
        Scanner sc(in, arg);
        int st;
        switch (s.conv) {
        case 'd':
            st = sc.integer(s, 10, true, false);
            break;
        case 'D':
            s.flags |= kSizeLong;
            st = sc.integer(s, 10, true, false);
            break;
        case 'i':
            st = sc.integer(s, 0, true, true);
            break;
        case 'u':
            st = sc.integer(s, 10, false, false);
            break;
        case 'o':
            st = sc.integer(s, 8, false, false);
            break;
        case 'O':
            s.flags |= kSizeLong;
            st = sc.integer(s, 8, false, false);
            break;
        case 'x':
        case 'X':
            st = sc.integer(s, 16, false, true);
            break;
        case 'p':
            // integer() stores a pointer for this letter; the flag keeps the value from being cut
            // to 32 bits on the way.
            s.flags |= kSizeLong;
            st = sc.integer(s, 16, false, true);
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'F':
        case 'G':
            st = sc.floating(s);
            break;
        case 'c':
            st = sc.characters(s);
            break;
        case 'C':
            s.flags |= kSizeLong;
            st = sc.characters(s);
            break;
        case 's':
            st = sc.string(s);
            break;
        case 'S':
            s.flags |= kSizeLong;
            st = sc.string(s);
            break;
        case '[':
            st = sc.scan_set(s, set);
            break;
        default:
            // An unknown letter is read as a signed decimal, with the long size added for a
            // capital.
            if (s.conv >= 'A' && s.conv <= 'Z')
                s.flags |= kSizeLong;
            st = sc.integer(s, 10, true, false);
            break;
        }
        // kSuppressed is 0 and falls through both tests: the scan goes on without counting the
        // item.
        if (st == kAssigned)
            ++assigned;
        else if (st < 0)
            return (st == kInputError && assigned == 0) ? -1 : assigned;
    }
    return assigned;
}

} // namespace

int btk_scanf_stream_low(btk_scan_source* source, const btk_io_ops* ops, const char* format, va_list args,
                         int* consumed) {
    Input in(source, ops);
    va_list ap;
    // run takes a pointer to the list. A va_list parameter may be an array type that has decayed
    // to a pointer, so its address could have the wrong type; the local copy avoids that.
    va_copy(ap, args);
    const int result = run(in, format, &ap);
    va_end(ap);
    // Set after a failed scan as well. Bytes that were given back are already subtracted.
    if (consumed)
        *consumed = in.consumed();
    return result;
}
