// Integer and floating-point formatting for the printf engines. Doubles are converted exactly:
// a long-double fast path answers when its error band allows, big integers decide otherwise.
#include "basictk/rtlcore/srcwrappers/numfmt.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace btk::fmt {
namespace {

constexpr int kLimbs = 24;
constexpr int kMaxPow5 = 325;
constexpr int kMinPow10 = -330;
constexpr int kMaxPow10 = 330;

// Unsigned big integer, least significant limb first; limbs above top are undefined.
struct Big {
    int top;
    uint64_t limb[kLimbs];
};

bool big_is_zero(const Big& b) {
    return b.top == 0 && b.limb[0] == 0;
}

void big_set(Big& b, uint64_t v) {
    b.top = 0;
    b.limb[0] = v;
}

void big_set_pow2(Big& b, int n) {
    b.top = n >> 6;
    for (int i = 0; i < b.top; ++i)
        b.limb[i] = 0;
    b.limb[b.top] = uint64_t(1) << (n & 63);
}

void big_copy(Big& dst, const Big& src) {
    dst.top = src.top;
    std::memcpy(dst.limb, src.limb, sizeof(uint64_t) * (src.top + 1));
}

void big_normalise(Big& b) {
    while (b.top > 0 && b.limb[b.top] == 0)
        --b.top;
}

void big_shift_left(Big& b, int n) {
    if (n <= 0 || big_is_zero(b))
        return;
    const int w = n >> 6, s = n & 63;
    int top = b.top;
    if (s == 0) {
        for (int i = top; i >= 0; --i)
            b.limb[i + w] = b.limb[i];
    } else {
        const uint64_t carry = b.limb[top] >> (64 - s);
        for (int i = top; i > 0; --i)
            b.limb[i + w] = (b.limb[i] << s) | (b.limb[i - 1] >> (64 - s));
        b.limb[w] = b.limb[0] << s;
        if (carry) {
            b.limb[top + w + 1] = carry;
            ++top;
        }
    }
    for (int i = 0; i < w; ++i)
        b.limb[i] = 0;
    b.top = top + w;
}

void big_mul(Big& b, uint64_t v) {
    unsigned __int128 carry = 0;
    for (int i = 0; i <= b.top; ++i) {
        const unsigned __int128 t = static_cast<unsigned __int128>(b.limb[i]) * v + carry;
        b.limb[i] = static_cast<uint64_t>(t);
        carry = t >> 64;
    }
    if (carry)
        b.limb[++b.top] = static_cast<uint64_t>(carry);
}

void big_add(Big& a, const Big& b) {
    const int top = a.top > b.top ? a.top : b.top;
    for (int i = a.top + 1; i <= top; ++i)
        a.limb[i] = 0;
    unsigned carry = 0;
    for (int i = 0; i <= top; ++i) {
        const uint64_t bi = i <= b.top ? b.limb[i] : 0;
        const uint64_t s1 = a.limb[i] + bi;
        const unsigned c1 = s1 < bi;
        const uint64_t s2 = s1 + carry;
        carry = c1 | (s2 < s1);
        a.limb[i] = s2;
    }
    a.top = top;
    if (carry)
        a.limb[++a.top] = 1;
}

// a -= b, with a >= b.
void big_sub(Big& a, const Big& b) {
    unsigned borrow = 0;
    for (int i = 0; i <= a.top; ++i) {
        const uint64_t bi = i <= b.top ? b.limb[i] : 0;
        const uint64_t d1 = a.limb[i] - bi;
        const unsigned b1 = a.limb[i] < bi;
        const uint64_t d2 = d1 - borrow;
        borrow = b1 | (d1 < borrow);
        a.limb[i] = d2;
    }
    big_normalise(a);
}

int big_cmp(const Big& a, const Big& b) {
    if (a.top != b.top)
        return a.top < b.top ? -1 : 1;
    for (int i = a.top; i >= 0; --i) {
        if (a.limb[i] != b.limb[i])
            return a.limb[i] < b.limb[i] ? -1 : 1;
    }
    return 0;
}

struct Tables {
    Big pow5[kMaxPow5 + 1];
    long double pow10[kMaxPow10 - kMinPow10 + 1];

    Tables() {
        big_set(pow5[0], 1);
        for (int k = 1; k <= kMaxPow5; ++k) {
            big_copy(pow5[k], pow5[k - 1]);
            big_mul(pow5[k], 5);
        }
        // strtold rounds correctly, which the fast path's error band relies on.
        for (int k = kMinPow10; k <= kMaxPow10; ++k) {
            char text[16] = {'1', 'e', k < 0 ? '-' : '+'};
            const int a = k < 0 ? -k : k;
            text[3] = static_cast<char>('0' + a / 100);
            text[4] = static_cast<char>('0' + a / 10 % 10);
            text[5] = static_cast<char>('0' + a % 10);
            pow10[k - kMinPow10] = std::strtold(text, nullptr);
        }
    }
};

const Tables& tables() {
    static const Tables* t = new Tables;
    return *t;
}

long double pow10l_of(const Tables& t, int k) {
    return t.pow10[k - kMinPow10];
}

// Adds one to the n digits at s; a carry out of the first digit moves the start one place left.
// Mode 'e' keeps n digits, mode 'f' gains one.
int round_digits_up(char* s, int n, int x, char** first, char mode) {
    int i = n - 1;
    while (i >= 0 && s[i] == '9')
        s[i--] = '0';
    if (i >= 0) {
        ++s[i];
        return x;
    }
    s[-1] = '1';
    *first = s - 1;
    if (mode == 'e')
        s[n - 1] = 0;
    return x + 1;
}

int single_digit(char* s, char digit, int x) {
    s[0] = digit;
    s[1] = 0;
    return x;
}

// Fast path; returns INT_MIN when the error band leaves the last digit open.
int fast_digits(const Tables& t, double av, int e_est, int count, char* s, char** first, char mode) {
    long double g = static_cast<long double>(av) * pow10l_of(t, -e_est);
    int h = static_cast<int>(g);
    int x = e_est;
    int n = mode == 'e' ? count : count + 1 + e_est;
    if (h == 0) {
        g = static_cast<long double>(av) * pow10l_of(t, 1 - e_est);
        h = static_cast<int>(g);
        x = e_est - 1;
        if (mode == 'f')
            --n;
    }
    if (h < 1 || h > 9)
        return INT_MIN;
    if (n < 0)
        return single_digit(s, '0', x);
    if (n == 0)
        return h >= 5 ? single_digit(s, '1', x + 1) : single_digit(s, '0', x);
    const long double band = 1.5L * pow10l_of(t, n - 16);
    for (int i = 0; i < n; ++i) {
        const int digit = static_cast<int>(g);
        if (digit > 9)
            return INT_MIN;
        s[i] = static_cast<char>('0' + digit);
        g -= digit;
        if (g == 0) {
            std::memset(s + i + 1, '0', n - i - 1);
            s[n] = 0;
            return x;
        }
        if (i + 1 < n)
            g *= 10;
    }
    s[n] = 0;
    if (g < 0.5L - band)
        return x;
    if (g > 0.5L + band)
        return round_digits_up(s, n, x, first, mode);
    return INT_MIN;
}

// Exact digits for m * 2^-f with f <= 116: the integer part in 64 bits, the fraction in 128 bits
// stepped by multiplying by ten. Gives the same digits as the big-number path, much faster.
int small_exact_digits(uint64_t m, int f, int count, char* s, char** first, char mode) {
    using u128 = unsigned __int128;
    const u128 mask = (u128(1) << f) - 1;
    uint64_t ip = f >= 64 ? 0 : m >> f;
    u128 frac = u128(m) & mask;
    char head[24];
    int nh = 0;
    while (ip) {
        head[nh++] = static_cast<char>('0' + ip % 10);
        ip /= 10;
    }
    int hi = nh; // next integer digit to hand out is head[hi - 1]
    auto next = [&]() -> int {
        if (hi > 0)
            return head[--hi] - '0';
        frac *= 10;
        const int q = static_cast<int>(frac >> f);
        frac &= mask;
        return q;
    };
    int x, lead;
    if (nh > 0) {
        x = nh - 1;
        lead = next();
    } else {
        x = -1;
        while ((lead = next()) == 0)
            --x;
    }
    const int n = mode == 'e' ? count : count + 1 + x;
    if (n < 0)
        return single_digit(s, '0', x);
    if (n + 3 > kDigitBufferSize)
        return INT_MIN;
    int round_digit;
    if (n == 0) {
        round_digit = lead;
        s[0] = '0';
        s[1] = 0;
    } else {
        s[0] = static_cast<char>('0' + lead);
        for (int i = 1; i < n; ++i)
            s[i] = static_cast<char>('0' + next());
        s[n] = 0;
        round_digit = next();
    }
    bool rest = frac != 0;
    for (int i = 0; i < hi && !rest; ++i)
        rest = head[i] != '0';
    const int kept_last = n == 0 ? 0 : s[n - 1] - '0';
    const bool up = round_digit > 5 || (round_digit == 5 && (rest || (kept_last & 1)));
    if (n == 0) {
        if (up)
            s[0] = '1';
        return x + 1;
    }
    return up ? round_digits_up(s, n, x, first, mode) : x;
}

int exact_digits(const Tables& t, uint64_t m, int d, int e_est, int count, char* s, char** first, char mode) {
    int f = 0;
    if (d < 0) {
        f = -d;
        d = 0;
    }
    Big r, sc;
    int pow2_shift = -1; // S = 2^pow2_shift when S is a power of two
    if (e_est < 0) {
        big_copy(r, t.pow5[-e_est]);
        big_mul(r, m);
        big_shift_left(r, d);
        pow2_shift = f + e_est;
        big_set_pow2(sc, pow2_shift);
    } else if (e_est > 0) {
        big_set(r, m);
        big_shift_left(r, d - (f + e_est));
        big_copy(sc, t.pow5[e_est]);
        big_shift_left(sc, (f + e_est) - d);
    } else {
        big_set(r, m);
        big_shift_left(r, d);
        pow2_shift = f;
        big_set_pow2(sc, f);
    }
    int x = e_est;
    if (big_cmp(r, sc) < 0) {
        --x;
        big_mul(r, 10);
    }
    const int n = mode == 'e' ? count : count + 1 + x;
    if (n < 0)
        return single_digit(s, '0', x);
    if (n + 3 > kDigitBufferSize)
        return INT_MIN + 1;

    Big mult[10];
    if (pow2_shift < 0) {
        big_copy(mult[1], sc);
        for (int q = 2; q <= 9; ++q) {
            big_copy(mult[q], mult[q - 1]);
            big_add(mult[q], sc);
        }
    }
    char* out = s;
    int kept = n;
    if (n == 0) {
        *out++ = '0';
        kept = 1;
    }
    int round_digit = 0;
    bool rest = false;
    for (int i = 0; i <= n; ++i) {
        if (big_is_zero(r)) {
            std::memset(out, '0', (s + kept) - out);
            out = s + kept;
            break;
        }
        int q;
        if (pow2_shift >= 0) {
            const int w = pow2_shift >> 6, b = pow2_shift & 63;
            uint64_t top = r.top >= w ? r.limb[w] >> b : 0;
            if (b > 60 && r.top > w)
                top |= r.limb[w + 1] << (64 - b);
            q = static_cast<int>(top & 15);
            if (r.top >= w) {
                r.limb[w] &= b ? (uint64_t(1) << b) - 1 : 0;
                r.top = w;
                big_normalise(r);
            }
        } else {
            if (big_cmp(r, mult[5]) < 0) {
                if (big_cmp(r, mult[2]) < 0)
                    q = big_cmp(r, mult[1]) < 0 ? 0 : 1;
                else
                    q = big_cmp(r, mult[3]) < 0 ? 2 : (big_cmp(r, mult[4]) < 0 ? 3 : 4);
            } else if (big_cmp(r, mult[7]) < 0) {
                q = big_cmp(r, mult[6]) < 0 ? 5 : 6;
            } else {
                q = big_cmp(r, mult[8]) < 0 ? 7 : (big_cmp(r, mult[9]) < 0 ? 8 : 9);
            }
            if (q)
                big_sub(r, mult[q]);
        }
        if (i < n) {
            *out++ = static_cast<char>('0' + q);
        } else {
            round_digit = q;
            rest = !big_is_zero(r);
        }
        big_mul(r, 10);
    }
    *out = 0;
    const bool up = round_digit > 5 || (round_digit == 5 && (rest || ((s[kept - 1] - '0') & 1)));
    if (n == 0) {
        if (up)
            s[0] = '1';
        return x + 1;
    }
    return up ? round_digits_up(s, n, x, first, mode) : x;
}

template <class C> struct Texts;
template <> struct Texts<char> {
    static constexpr const char* inf[2] = {"inf", "INF"};
    static constexpr const char* nan[2] = {"nan", "NAN"};
    static constexpr const char* lower = "0123456789abcdef";
    static constexpr const char* upper = "0123456789ABCDEF";
};
template <> struct Texts<char16_t> {
    static constexpr const char16_t* inf[2] = {u"inf", u"INF"};
    static constexpr const char16_t* nan[2] = {u"nan", u"NAN"};
    static constexpr const char16_t* lower = u"0123456789abcdef";
    static constexpr const char16_t* upper = u"0123456789ABCDEF";
};

template <class C> C* put_exponent(C* o, char conv, int x) {
    *o++ = static_cast<C>(conv);
    *o++ = x < 0 ? '-' : '+';
    unsigned ax = x < 0 ? -x : x;
    if (ax >= 100) {
        *o++ = static_cast<C>('0' + ax / 100);
        ax %= 100;
    }
    *o++ = static_cast<C>('0' + ax / 10);
    *o++ = static_cast<C>('0' + ax % 10);
    return o;
}

template <class C> C* put_digits(C* o, const char* d, int n) {
    for (int i = 0; i < n; ++i)
        *o++ = static_cast<C>(d[i]);
    return o;
}

template <class C> C* put_zeros(C* o, int n) {
    for (int i = 0; i < n; ++i)
        *o++ = '0';
    return o;
}

// e layout: first digit, point and the other digits, exponent.
template <class C> C* layout_e(C* o, const char* dg, int n, bool alt, char conv, int x) {
    *o++ = static_cast<C>(dg[0]);
    if (n > 1 || alt) {
        *o++ = '.';
        o = put_digits(o, dg + 1, n - 1);
    }
    return put_exponent(o, conv, x);
}

// f layout with the decimal point a places after the first of the n digits.
template <class C> C* layout_f(C* o, const char* dg, int a, int n, bool alt) {
    if (a > 0 && a >= n) {
        o = put_digits(o, dg, n);
        o = put_zeros(o, a - n);
        if (alt)
            *o++ = '.';
    } else if (a > 0) {
        o = put_digits(o, dg, a);
        *o++ = '.';
        o = put_digits(o, dg + a, n - a);
    } else {
        *o++ = '0';
        if (a != 0 || n != 0 || alt) {
            *o++ = '.';
            o = put_zeros(o, -a);
            o = put_digits(o, dg, n);
        }
    }
    return o;
}

} // namespace

int generate_digits(double v, int count, char* buf, char** first, bool* neg, char mode) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    *neg = (bits >> 63) != 0;
    const int bexp = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
    char* s = buf + 1;
    *first = s;
    if (bexp == 0 && frac == 0) {
        int n = mode == 'e' ? count : count + 1;
        if (n < 0)
            n = 0;
        if (n + 3 > kDigitBufferSize)
            return INT_MIN;
        std::memset(s, '0', n);
        s[n] = 0;
        return 0;
    }
    uint64_t m;
    int d;
    if (bexp == 0) {
        m = frac;
        d = -1074;
    } else {
        m = frac | (uint64_t(1) << 52);
        d = bexp - 1075;
    }
    const int p = d + 63 - std::countl_zero(m);
    const int e_est =
        p < 0 ? static_cast<int>(p * 0.3010299956639812) : 1 - static_cast<int>(p * -0.3010299956639811);
    const int n = mode == 'e' ? count : count + 1 + e_est;
    if (n + 3 > kDigitBufferSize)
        return INT_MIN;
    // The 128-bit path first: the fast path's conversions of long doubles to integers each change
    // the x87 rounding mode, which stalls the processor for longer than the exact steps take. Where
    // no digit is kept ('f' of a value below one place) the fast path answers, rounding half up.
    if (d < 0 && d >= -116 && (mode == 'e' || n > 1)) {
        const int x = small_exact_digits(m, -d, count, s, first, mode);
        return x == INT_MIN + 1 ? INT_MIN : x;
    }
    const Tables& t = tables();
    if (n <= 14) {
        const int x = fast_digits(t, std::fabs(v), e_est, count, s, first, mode);
        if (x != INT_MIN)
            return x;
        *first = s;
    }
    const int x = exact_digits(t, m, d, e_est, count, s, first, mode);
    return x == INT_MIN + 1 ? INT_MIN : x;
}

template <class C> int format_integer(NumConv& r, C** end) {
    uint64_t u = r.bits;
    const bool wide = is_wide_int(r.flags);
    if (r.flags & kSigned) {
        int64_t sv;
        if (wide)
            sv = static_cast<int64_t>(u);
        else if (r.flags & kSizeShort)
            sv = static_cast<int16_t>(u);
        else if (r.flags & kSizeChar)
            sv = static_cast<signed char>(u);
        else
            sv = static_cast<int32_t>(u);
        if (sv < 0) {
            r.sign = '-';
            u = uint64_t(0) - static_cast<uint64_t>(sv);
        } else {
            u = static_cast<uint64_t>(sv);
        }
    } else if (!wide) {
        if (r.flags & kSizeShort)
            u = static_cast<uint16_t>(u);
        else if (r.flags & kSizeChar)
            u = static_cast<uint8_t>(u);
        else
            u = static_cast<uint32_t>(u);
    }
    r.min_digits = r.prec;
    if (r.prec >= 0)
        r.flags &= ~kZeroPad;
    C* const e = *end;
    C* p = e;
    const bool alt = (r.flags & kAlt) != 0;
    if (u == 0 && r.prec == 0) {
        if (r.base == 8 && alt)
            *--p = '0';
        *end = p;
        return static_cast<int>(e - p);
    }
    if (r.base == 16) {
        if (alt && u != 0)
            r.flags |= kPrefix;
        const C* digits = r.conv == 'X' ? Texts<C>::upper : Texts<C>::lower;
        do {
            *--p = digits[u & 15];
            u >>= 4;
        } while (u);
    } else if (r.base == 8) {
        do {
            *--p = static_cast<C>('0' + (u & 7));
            u >>= 3;
        } while (u);
        if (alt && *p != '0')
            *--p = '0';
    } else {
        static constexpr char pairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        while (u >= 100) {
            const unsigned k = static_cast<unsigned>(u % 100) * 2;
            u /= 100;
            *--p = static_cast<C>(pairs[k + 1]);
            *--p = static_cast<C>(pairs[k]);
        }
        if (u >= 10) {
            *--p = static_cast<C>(pairs[u * 2 + 1]);
            *--p = static_cast<C>(pairs[u * 2]);
        } else {
            *--p = static_cast<C>('0' + u);
        }
    }
    *end = p;
    return static_cast<int>(e - p);
}

template <class C> int format_float(NumConv& r, C** out) {
    const double v = r.value;
    const bool upper = r.conv == 'E' || r.conv == 'F' || r.conv == 'G';
    if (std::isinf(v) || std::isnan(v)) {
        if (std::isinf(v)) {
            if (v < 0)
                r.sign = '-';
            *out = const_cast<C*>(Texts<C>::inf[upper]);
        } else {
            *out = const_cast<C*>(Texts<C>::nan[upper]);
        }
        return 3;
    }
    char buf[kDigitBufferSize];
    char* dg;
    bool neg;
    const bool alt = (r.flags & kAlt) != 0;
    const int prec = r.prec;
    C* const start = *out;
    C* o = start;
    const char lower_conv = static_cast<char>(r.conv | 0x20);
    if (lower_conv == 'e') {
        const int x = generate_digits(v, prec + 1, buf, &dg, &neg, 'e');
        if (x == INT_MIN || prec + 9 > kFloatBufferSize)
            return -1;
        o = layout_e(o, dg, prec + 1, alt, upper ? 'E' : 'e', x);
    } else if (lower_conv == 'f') {
        const int x = generate_digits(v, prec, buf, &dg, &neg, 'f');
        if (x == INT_MIN)
            return -1;
        int a = x + 1;
        if (dg[0] == '0' && v != 0)
            a = 1 - prec;
        const int n = prec + a;
        if ((a > 0 ? a : 1) + prec + 2 > kFloatBufferSize)
            return -1;
        o = layout_f(o, dg, a, n, alt);
    } else {
        const int x = generate_digits(v, prec, buf, &dg, &neg, 'e');
        if (x == INT_MIN)
            return -1;
        int n = prec;
        if (!alt) {
            while (n > 1 && dg[n - 1] == '0')
                --n;
        }
        if (x < -4 || x >= prec) {
            if (n + 9 > kFloatBufferSize)
                return -1;
            o = layout_e(o, dg, n, alt, upper ? 'E' : 'e', x);
        } else {
            const int a = x + 1;
            if ((a > 0 ? a : 1) + n + 6 > kFloatBufferSize)
                return -1;
            o = layout_f(o, dg, a, n, alt);
        }
    }
    if (v < 0)
        r.sign = '-';
    return static_cast<int>(o - start);
}

template int format_integer<char>(NumConv&, char**);
template int format_integer<char16_t>(NumConv&, char16_t**);
template int format_float<char>(NumConv&, char**);
template int format_float<char16_t>(NumConv&, char16_t**);

} // namespace btk::fmt
