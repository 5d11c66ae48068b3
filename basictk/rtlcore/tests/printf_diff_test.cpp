// The printf engine against glibc on the subset of the grammar where both must agree byte for byte,
// and the exactness of %.17e: every double read back by strtod gives the same bits.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/printf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Integer-class and floating-point arguments travel in separate sequences under the x86-64 calling
// convention, so one fixed call shape can carry any mix of up to eight of each.
struct Args {
    // Unused slots stay zero and are still passed; a format that takes fewer arguments ignores the
    // rest.
    uint64_t g[8] = {};
    double d[8] = {};
    int ng = 0, nd = 0;
};

using Fn = int (*)(char*, size_t, const char*, ...);

// The three fixed arguments and the first three of g fill the six integer registers, and the rest
// of g goes on the stack. The eight doubles fit the eight vector registers exactly, so none of
// them lands on the stack among the integers.
int call(Fn fn, char* buf, size_t size, const char* format, const Args& a) {
    return fn(buf, size, format, a.g[0], a.g[1], a.g[2], a.g[3], a.g[4], a.g[5], a.g[6], a.g[7], a.d[0],
              a.d[1], a.d[2], a.d[3], a.d[4], a.d[5], a.d[6], a.d[7]);
}

// Produces the same sequence of formats for the same seed, so a failure can be repeated.
class Generator {
public:
    explicit Generator(uint64_t seed) : rng_(seed) {}

    // A format of one to four specifications with literal text between them, and its arguments.
    void make(std::string& format, Args& args) {
        format.clear();
        args = Args{};
        // Arguments of the previous call point into these strings, so they are good only until
        // make runs again.
        strings_.clear();
        const int specs = 1 + pick(4);
        const bool positional = pick(6) == 0;
        std::vector<Item> items;
        // Holds one literal more than there are specifications, so text can stand before, between
        // and after them.
        std::vector<std::string> literals(1);
        literal(literals.back());
        for (int i = 0; i < specs; ++i) {
            items.push_back(spec(positional));
            literals.emplace_back();
            literal(literals.back());
        }
        // Positional formats number their specifications in a shuffled order; arguments are
        // fetched in position order.
        std::vector<int> order(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        if (positional)
            std::shuffle(order.begin(), order.end(), rng_);
        format = literals[0];
        for (size_t i = 0; i < items.size(); ++i) {
            if (positional)
                format += "%" + std::to_string(order[i] + 1) + "$" + items[i].text.substr(1);
            else
                format += items[i].text;
            format += literals[i + 1];
        }
        // Inverts the shuffle. With order {1, 0} the first specification reads "%2$", so its value
        // must be appended second.
        std::vector<const Item*> by_position(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            by_position[order[i]] = &items[i];
        for (const Item* it : by_position)
            append(*it, args);
    }

    double random_double() {
        switch (pick(8)) {
        case 0: {
            uint64_t bits;
            // Draws again while the exponent bits are all ones, which leaves out infinities and
            // NaNs.
            do
                bits = rng_();
            while (((bits >> 52) & 0x7FF) == 0x7FF);
            return std::bit_cast<double>(bits);
        }
        case 1:
            // The random shift spreads the values over all magnitudes; without it nearly all would
            // have 18 or 19 digits.
            return static_cast<double>(static_cast<int64_t>(rng_() >> pick(64)));
        case 2:
            // Short decimals such as 12345 / 1000 = 12.345, most of which have no exact binary
            // form.
            return static_cast<double>(pick(100000)) / std::pow(10.0, pick(8));
        case 3:
            // Exact halves from -999.5 to 999.5, where rounding to no decimals is a tie.
            return (pick(2000) - 1000) + 0.5;
        case 4:
            return std::ldexp(static_cast<double>(rng_() >> 11), pick(200) - 100);
        case 5:
            return std::bit_cast<double>(rng_() >> (12 + pick(40))); // subnormal and tiny
        case 6:
            return std::pow(10.0, pick(600) - 300) * (pick(2) ? 1 : -1);
        default:
            return pick(40) == 0 ? INFINITY * (pick(2) ? 1 : -1)
                                 : std::uniform_real_distribution<>(-1e6, 1e6)(rng_);
        }
    }

private:
    struct Item {
        std::string text;
        char kind; // i integer, d double, s string, c char, p pointer, % none
        // For strings this is an index into strings_ and not a pointer: a later push_back may move
        // the strings, so append takes the address once all items exist.
        uint64_t value;
        double dvalue;
        int stars;
        int star[2];
    };

    std::mt19937_64 rng_;
    std::vector<std::string> strings_;

    // Gives 0 to n - 1; n must be positive, since it is the divisor.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

    void literal(std::string& out) {
        static const char kChars[] = "abc XYZ-=:.,/\t\xc3\xa9";
        const int n = pick(4);
        for (int i = 0; i < n; ++i)
            out += kChars[pick(sizeof kChars - 1)];
        // Adds the second byte when the text ends on the first byte of the two-byte character, so
        // that the next specification does not follow half a character.
        if (out.size() && (static_cast<unsigned char>(out.back()) == 0xC3))
            out += '\xa9';
        if (pick(20) == 0)
            out += "%%";
    }

    std::string flags(const char* allowed) {
        std::string f;
        const int n = pick(3);
        for (int i = 0; i < n; ++i)
            f += allowed[pick(static_cast<int>(std::strlen(allowed)))];
        return f;
    }

    void width_and_precision(Item& it, bool precision_ok, bool positional) {
        if (pick(3) == 0) {
            if (!positional && pick(4) == 0) {
                it.text += "*";
                // Ranges from -20 to 20; a negative width from an argument means left-justified.
                // Stars are left out of positional formats, where each would need a position
                // number of its own.
                it.star[it.stars++] = pick(41) - 20;
            } else {
                // Starts at 1, since a leading 0 would be read as a flag.
                it.text += std::to_string(1 + pick(30));
            }
        }
        if (precision_ok && pick(2) == 0) {
            if (!positional && pick(5) == 0) {
                it.text += ".*";
                // Ranges from -3 to 22; a negative precision counts as none given.
                it.star[it.stars++] = pick(26) - 3;
            } else {
                it.text += "." + std::to_string(pick(21));
            }
        }
    }

    Item spec(bool positional) {
        Item it{"%", 'i', 0, 0, 0, {0, 0}};
        // Positional formats draw from 9 cases, which excludes the bare "%%": it takes no argument
        // and cannot carry a position.
        switch (pick(positional ? 9 : 10)) {
        case 0:
        case 1:
        case 2: { // integers
            static const char* kSizes[] = {"", "", "hh", "h", "l", "ll", "z", "j", "t"};
            static const char kConv[] = "diuoxX";
            const char conv = kConv[pick(6)];
            it.text += flags("-+ #0");
            width_and_precision(it, true, positional);
            const char* size = kSizes[pick(9)];
            it.text += size;
            it.text += conv;
            it.value = rng_() >> pick(64);
            if (pick(4) == 0)
                it.value = static_cast<uint64_t>(-static_cast<int64_t>(it.value));
            // These sizes read an int, so the value is cut to 32 bits and sign-extended:
            // 0x80000000 is passed as 0xFFFFFFFF80000000.
            if (!*size || size[0] == 'h')
                it.value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(it.value)));
            break;
        }
        case 3:
        case 4:
        case 5:
        case 6: { // floating point
            static const char kConv[] = "eEfFgG";
            const char conv = kConv[pick(6)];
            it.kind = 'd';
            it.dvalue = random_double();
            const bool finite = std::isfinite(it.dvalue);
            // The 0 flag is left out for infinities, so zero padding of a non-number is not
            // compared.
            it.text += flags(finite ? "-+ #0" : "-+ #");
            width_and_precision(it, true, positional);
            it.text += conv;
            // %.0f of exactly 0.5 rounds up here, to even in glibc; a documented difference.
            if (std::fabs(it.dvalue) == 0.5)
                it.dvalue = 0.75;
            // Negative zero equals 0, so signbit is needed to find it; it is replaced by plain
            // zero.
            if (it.dvalue == 0 && std::signbit(it.dvalue))
                it.dvalue = 0;
            break;
        }
        case 7: { // strings
            it.kind = 's';
            it.text += flags("-");
            width_and_precision(it, true, positional);
            it.text += "s";
            std::string s;
            const int n = pick(12);
            for (int i = 0; i < n; ++i)
                s += static_cast<char>('a' + pick(26));
            strings_.push_back(s);
            break;
        }
        case 8: { // characters and pointers
            if (pick(2)) {
                it.kind = 'c';
                it.text += flags("-");
                width_and_precision(it, false, positional);
                it.text += "c";
                // Printable characters from 32 to 126. A zero byte cannot occur, so the output
                // holds none before its terminator.
                it.value = static_cast<uint64_t>(' ' + pick(95));
            } else {
                it.kind = 'p';
                it.text += flags("-");
                width_and_precision(it, false, positional);
                it.text += "p";
                // Setting the low bit keeps the pointer from being null, which glibc prints as a
                // word and not as a number.
                it.value = (rng_() >> 16) | 1;
            }
            break;
        }
        default:
            it.kind = '%';
            it.text = "%%";
            break;
        }
        if (it.kind == 's')
            it.value = strings_.size() - 1;
        return it;
    }

    void append(const Item& it, Args& a) {
        // Width and precision are fetched before the value they belong to, so the stars go in
        // first, width ahead of precision.
        for (int i = 0; i < it.stars; ++i)
            a.g[a.ng++] = static_cast<uint64_t>(static_cast<int64_t>(it.star[i]));
        switch (it.kind) {
        case 'd':
            a.d[a.nd++] = it.dvalue;
            break;
        case 's':
            a.g[a.ng++] = reinterpret_cast<uint64_t>(strings_[it.value].c_str());
            break;
        case '%':
            break;
        default:
            a.g[a.ng++] = it.value;
            break;
        }
    }
};

TEST(PrintfDifferential, AgreesWithGlibcOnTheCommonSubset) {
    Generator gen(20261216);
    std::string format;
    Args args;
    char ours[1024], ref[1024];
    int failures = 0;
    for (int i = 0; i < 100000 && failures < 10; ++i) {
        gen.make(format, args);
        // Every seventh round uses a small buffer of 0 to 22 bytes, to cover truncation and a size
        // of zero: round 7 has 7 bytes, round 161 has none.
        const size_t size = (i % 7 == 0) ? static_cast<size_t>(i % 23) : sizeof ours;
        // Both buffers get the same fill and are compared over their full length, so a byte
        // written past the terminator or past the given size shows up as a difference.
        std::memset(ours, 0x55, sizeof ours);
        std::memset(ref, 0x55, sizeof ref);
        const int a = call(btk_snprintf, ours, size, format.c_str(), args);
        const int b = call(std::snprintf, ref, size, format.c_str(), args);
        // The return value is the full length even when the output was cut, so it is compared as
        // well as the text.
        if (a != b || std::memcmp(ours, ref, sizeof ours) != 0) {
            ++failures;
            ADD_FAILURE() << "format \"" << format << "\" size " << size << ": ours " << a << " \"" << ours
                          << "\", glibc " << b << " \"" << ref << "\"";
        }
    }
}

TEST(PrintfDifferential, SeventeenDigitsRoundTripEveryDouble) {
    std::mt19937_64 rng(42);
    char text[64];
    int failures = 0;
    for (int i = 0; i < 1000000 && failures < 10; ++i) {
        uint64_t bits = rng();
        // A shift of 12 to 51 clears the sign and the exponent, which leaves a subnormal or zero.
        if (i % 4 == 0)
            bits >>= 12 + (i / 4) % 40; // subnormals and tiny values
        // Clearing the top exponent bit turns 0x7FF into 0x3FF: an infinity or NaN becomes a
        // finite number with a magnitude from 1 up to 2.
        if (((bits >> 52) & 0x7FF) == 0x7FF)
            bits &= ~(uint64_t{1} << 62);
        const double v = std::bit_cast<double>(bits);
        btk_snprintf(text, sizeof text, "%.17e", v);
        const double back = std::strtod(text, nullptr);
        // Compares bits and not values, because negative zero equals zero as a double and a lost
        // sign would go unseen.
        if (std::bit_cast<uint64_t>(back) != bits) {
            ++failures;
            ADD_FAILURE() << std::hex << bits << " printed as " << text;
        }
    }
}

} // namespace
