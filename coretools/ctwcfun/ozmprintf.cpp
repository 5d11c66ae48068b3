/*
 * Formats text in printf style by walking the format itself. Literal characters go straight to the
 * output; each conversion is looked up in a table, has its '*' replaced by argument values, is
 * formatted alone with snprintf and is then appended. Output and work arrays come from a ring of
 * slots held by each thread, so a caller who passes no buffer gets a pointer into that ring. A
 * record of operations supplies character lengths, wide-text conversion and path rewriting. An
 * unknown conversion gives null, while reaching the array limit ends the text early.
 */
#include "coretools/ctwcfun/ozmprintf.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "coretools/ctwcfun/ct_convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Kind : int {
    kInvalid = -1,
    kInteger = 1,
    kDouble = 2,
    kNarrow = 3,
    kWide = 4,
    kIntegerToo = 5,
    kDirPath = 6,
    kFilePath = 7,
    kInteger64 = 8,
    kPointer = 9,
};

struct Conversion {
    const char* name;
    // Written into the spec in place of the name; null keeps the name. "%-8ws" becomes "%-8s",
    // since the wide text is converted before snprintf sees it.
    const char* replacement;
    Kind kind;
};

// Searched from the top by prefix and the first match wins, so "pd" and "pf" must stay ahead of
// "p". "%pd" is a path, not a pointer followed by the letter d.
constexpr Conversion kConversions[] = {
    {"I64d", nullptr, kInteger64},
    {"I64i", nullptr, kInteger64},
    {"I64o", nullptr, kInteger64},
    {"I64u", nullptr, kInteger64},
    {"I64x", nullptr, kInteger64},
    {"ld", nullptr, kInteger},
    {"li", nullptr, kInteger},
    {"lo", nullptr, kInteger},
    {"lu", nullptr, kInteger},
    {"lx", nullptr, kInteger},
    {"lld", "I64d", kInteger64},
    {"lli", "I64i", kInteger64},
    {"llo", "I64o", kInteger64},
    {"llu", "I64u", kInteger64},
    {"llx", "I64x", kInteger64},
    {"hd", nullptr, kInteger},
    {"hi", nullptr, kInteger},
    {"ho", nullptr, kInteger},
    {"hu", nullptr, kInteger},
    {"hx", nullptr, kInteger},
    {"pd", "s", kDirPath},
    {"pf", "s", kFilePath},
    {"d", nullptr, kInteger},
    {"f", nullptr, kDouble},
    {"lf", nullptr, kDouble},
    {"s", nullptr, kNarrow},
    {"ws", "s", kWide},
    {"S", "s", kWide},
    {"e", nullptr, kDouble},
    {"le", nullptr, kDouble},
    {"g", nullptr, kDouble},
    {"lg", nullptr, kDouble},
    {"c", nullptr, kInteger},
    {"i", nullptr, kInteger},
    {"o", nullptr, kInteger},
    {"u", nullptr, kInteger},
    {"x", nullptr, kInteger},
    {"p", nullptr, kPointer},
};

constexpr int kOzmRingSlots = 9;
constexpr int32_t kOutputGrowth = 300;
constexpr int32_t kWorkSize = 500;
constexpr size_t kSpecSize = 20;
constexpr size_t kPathSize = 256;

struct OzmSlot {
    char* output = nullptr;
    char* scratch = nullptr;
    char* piece = nullptr;
    int32_t scratch_capacity = kWorkSize;
    int32_t piece_capacity = kWorkSize;
};

// The nine slots of a thread, used in turn and freed when the thread ends.
struct EngineRing {
    OzmSlot slots[kOzmRingSlots];
    int index = -1;
    ~EngineRing() {
        for (OzmSlot& s : slots) {
            xar_free(&s.output);
            xar_free(&s.scratch);
            xar_free(&s.piece);
        }
    }
};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Copies the conversion at p ('%' ...) into spec; returns the number of '*' and sets the kind.
int ParseConversion(const char*& p, Kind* kind, char* spec) {
    size_t n = 0;
    int stars = 0;
    while (*p && !IsLetter(*p)) {
        if (*p == '*') {
            ++stars;
        }
        if (n + 1 < kSpecSize) {
            spec[n++] = *p;
        }
        ++p;
    }
    spec[n] = 0;
    if (*p == 'S') {
        std::strncat(spec, "s", kSpecSize - 1 - n);
        *kind = kWide;
        ++p;
        return stars;
    }
    for (const Conversion& c : kConversions) {
        const size_t len = std::strlen(c.name);
        if (std::strncmp(p, c.name, len) == 0) {
            std::strncat(spec, c.replacement ? c.replacement : c.name, kSpecSize - 1 - n);
            p += len;
            *kind = c.kind;
            return stars;
        }
    }
    *kind = kInvalid;
    // Should btk_abort return, the kind left as kInvalid makes the engine give up and return null.
    // A format that ends before any letter comes here too.
    btk_abort("Invalid printf specifier!", "parse_conver_spec", "ozmprintf", __LINE__);
    return 0;
}

// The C runtime here does not know "I64": the conversion handed to it says "ll".
std::string RuntimeSpec(const char* spec) {
    std::string s(spec);
    const size_t i64 = s.find("I64");
    if (i64 != std::string::npos) {
        s.replace(i64, 3, "ll");
    }
    return s;
}

// The width of a conversion: digits after "%-", after '%', or after one flag.
int Width(const char* spec, bool* left) {
    *left = false;
    const char* p = spec + 1;
    if (*p == '-') {
        *left = true;
        ++p;
    } else if (!(*p >= '0' && *p <= '9')) {
        ++p;
    }
    return std::atoi(p);
}

// The C runtime of the original writes three exponent digits; the engine keeps two and pads the
// field back to its width.
void ShortenExponent(const char* spec, std::string& text) {
    if (!std::strpbrk(spec, "eEg")) {
        return;
    }
    size_t e = text.find('e');
    if (e == std::string::npos) {
        e = text.find('E');
    }
    if (e == std::string::npos || text.size() < e + 5) {
        return;
    }
    if (text[e + 2] != '0' || !std::isdigit(static_cast<unsigned char>(text[e + 3])) ||
        !std::isdigit(static_cast<unsigned char>(text[e + 4]))) {
        return;
    }
    // With "%12.2e", "   1.50e+005" loses one zero and drops from 12 to 11 characters, so one
    // space restores the width. One is enough, because the text filled the field before the cut.
    text.erase(e + 2, 1);
    bool left = false;
    const int width = Width(spec, &left);
    if (static_cast<int>(text.size()) < width) {
        if (left) {
            text.push_back(' ');
        } else {
            text.insert(text.begin(), ' ');
        }
    }
}

// Makes room for n characters and a terminator and returns the array, which the caller must store
// because a resize may move it. When n exceeds the limit for byte arrays, it sets stop and leaves
// the array as it was. The capacity is read but not updated: with the starting 500, n = 499 fits
// as it is, and every n from 500 up resizes to n + 1.
char* EnsureArray(char* array, int32_t* capacity, int32_t n, bool* stop) {
    if (n > xar_max_count(1)) {
        *stop = true;
        return array;
    }
    if (array == nullptr) {
        return static_cast<char*>(xar_alloc(n + 1, 1, 5));
    }
    if (*capacity < n + 1) {
        xar_resize(&array, n + 1);
    }
    return array;
}

bool Append(char*& output, const char* bytes, int32_t n) {
    if (xar_count(&output) + n > xar_max_count(1)) {
        return false;
    }
    xar_append(&output, n, bytes);
    return true;
}

int32_t OzmUnits(const char16_t* text) {
    int32_t n = 0;
    while (text && text[n]) {
        ++n;
    }
    return n;
}

char* DefaultWcsToMbs(char* output, const char16_t* text, int /*capacity*/) {
    return ct_wcs_to_mbs(output, text);
}

// This platform's one separator: names written with '\' or '|' are shown with '/'.
void DefaultPathRewrite(char* path, int /*directory*/) {
    for (char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '|') {
            *p = '/';
        }
    }
}

// The first byte alone decides. With Unicode on, 0xE3 gives 3 and 0xC3 gives 2; otherwise 0x8F
// gives 3 and other bytes from 0x80 up give 2. The limit is ignored, so the engine looks for a
// terminator inside the character itself.
int DefaultCharLength(const char* position, int /*limit*/) {
    const auto c = static_cast<unsigned char>(*position);
    if (c < 0x80) {
        return 1;
    }
    if (btk_unicode_enabled()) {
        return c >= 0xE0 ? 3 : 2;
    }
    return c == 0x8F ? 3 : 2;
}

const ozmprintf_ops kDefaultOps = {DefaultWcsToMbs, nullptr, DefaultPathRewrite, DefaultCharLength};

} // namespace

const ozmprintf_ops* ozmprintf_default_ops() {
    return &kDefaultOps;
}

char* ozmprintf_engine(char* output, const char* format, const ozmprintf_ops* ops, va_list args) {
    thread_local EngineRing ring;
    // The first call takes slot 0, and slot 8 is followed by 0 again. A returned text lasts
    // through the thread's next eight calls; the ninth reuses its slot. An earlier result can
    // therefore be an argument of the next call.
    ring.index = ring.index == kOzmRingSlots - 1 ? 0 : ring.index + 1;
    OzmSlot& slot = ring.slots[ring.index];
    if (slot.output != nullptr) {
        xar_resize(&slot.output, 0);
    } else {
        slot.output = static_cast<char*>(xar_alloc(0, 1, kOutputGrowth));
    }
    if (slot.scratch == nullptr) {
        slot.scratch = static_cast<char*>(xar_alloc(kWorkSize, 1, kWorkSize));
        slot.piece = static_cast<char*>(xar_alloc(kWorkSize, 1, kWorkSize));
    }
    va_list ap;
    va_copy(ap, args);
    bool stop = false;
    bool failed = false;
    for (const char* p = format; *p && !stop && !failed;) {
        if (*p != '%') {
            int n = ops->char_length(p, 4);
            // A character broken off by the end of the format is shortened to the bytes present,
            // so p cannot step over the terminator: a length of 3 with only two bytes left becomes
            // 2.
            for (int i = 1; i < n; ++i) {
                if (p[i] == 0) {
                    n = i;
                    break;
                }
            }
            stop = !Append(slot.output, p, n);
            p += n;
            continue;
        }
        // Must come before the parser, which copies everything up to the next letter and would
        // read "%%d" as one conversion.
        if (p[1] == '%') {
            stop = !Append(slot.output, "%", 1);
            p += 2;
            continue;
        }
        Kind kind = kInvalid;
        char spec[kSpecSize];
        int stars = ParseConversion(p, &kind, spec);
        std::string conversion(spec);
        // Stars take int arguments from left to right, ahead of the value itself: "%-*.*f" with 8
        // and 2 becomes "%-8.2f". A replaced star is gone, so the next search finds the following
        // one.
        for (; stars > 0; --stars) {
            const size_t star = conversion.find('*');
            const int value = va_arg(ap, int);
            conversion = conversion.substr(0, star) + std::to_string(value) + conversion.substr(star + 1);
        }
        if (conversion.size() >= kSpecSize) {
            conversion.resize(kSpecSize - 1);
        }
        const std::string rt = RuntimeSpec(conversion.c_str());
        std::string piece;
        char buffer[512];
        switch (kind) {
        case kInteger:
        case kIntegerToo:
            if (rt.find('l') != std::string::npos) {
                std::snprintf(buffer, sizeof buffer, rt.c_str(), va_arg(ap, long));
            } else {
                std::snprintf(buffer, sizeof buffer, rt.c_str(), va_arg(ap, int));
            }
            // Copied up to the first zero byte, so "%c" with the value 0 adds nothing. The buffer
            // also limits a number to 511 characters, whatever width is asked for.
            piece = buffer;
            break;
        case kInteger64:
            std::snprintf(buffer, sizeof buffer, rt.c_str(), va_arg(ap, long long));
            piece = buffer;
            break;
        case kPointer:
            std::snprintf(buffer, sizeof buffer, rt.c_str(), va_arg(ap, void*));
            piece = buffer;
            break;
        case kDouble: {
            double value = va_arg(ap, double);
            // Magnitudes below 1e-30 print as plain zero: 1e-40 under "%e" gives 0.000000e+00, and
            // a negative zero loses its sign.
            if (std::fabs(value) < 1e-30) {
                value = 0;
            }
            std::snprintf(buffer, sizeof buffer, rt.c_str(), value);
            piece = buffer;
            ShortenExponent(conversion.c_str(), piece);
            break;
        }
        case kNarrow: {
            const char* text = va_arg(ap, const char*);
            const auto n = static_cast<int32_t>(std::strlen(text ? text : "(null)"));
            slot.piece = EnsureArray(slot.piece, &slot.piece_capacity, n, &stop);
            if (stop) {
                break;
            }
            // The first call only measures, with width and precision applied; the second writes.
            // The extra byte in its size is the terminator that std::string keeps behind its data.
            const int len = std::snprintf(nullptr, 0, rt.c_str(), text);
            piece.resize(static_cast<size_t>(len));
            std::snprintf(piece.data(), piece.size() + 1, rt.c_str(), text);
            break;
        }
        case kWide: {
            const char16_t* text = va_arg(ap, const char16_t*);
            const int32_t units = OzmUnits(text);
            slot.scratch = EnsureArray(slot.scratch, &slot.scratch_capacity, 4 * units, &stop);
            if (stop) {
                break;
            }
            // Emptied first, so a null wide text prints as an empty string and not as what an
            // earlier call left in the slot.
            slot.scratch[0] = 0;
            if (text != nullptr) {
                ops->wcs_to_mbs(slot.scratch, text, 4 * units + 1);
            }
            slot.piece = EnsureArray(slot.piece, &slot.piece_capacity, 4 * units, &stop);
            if (stop) {
                break;
            }
            if (ops->precision_cut) {
                ops->precision_cut(conversion.c_str(), slot.scratch);
            }
            const int len = std::snprintf(nullptr, 0, rt.c_str(), slot.scratch);
            piece.resize(static_cast<size_t>(len));
            std::snprintf(piece.data(), piece.size() + 1, rt.c_str(), slot.scratch);
            break;
        }
        case kDirPath:
        case kFilePath: {
            const char* text = va_arg(ap, const char*);
            char path[kPathSize];
            // Paths are cut to 255 bytes and null becomes an empty path. The rewrite works in this
            // buffer and is told no size, so it must not make the path outgrow it.
            std::snprintf(path, sizeof path, "%s", text ? text : "");
            if (ops->path_rewrite) {
                ops->path_rewrite(path, kind == kDirPath ? 1 : 0);
            }
            slot.piece =
                EnsureArray(slot.piece, &slot.piece_capacity, static_cast<int32_t>(std::strlen(path)), &stop);
            if (stop) {
                break;
            }
            const int len = std::snprintf(nullptr, 0, rt.c_str(), path);
            piece.resize(static_cast<size_t>(len));
            std::snprintf(piece.data(), piece.size() + 1, rt.c_str(), path);
            break;
        }
        default:
            failed = true;
            break;
        }
        if (!stop && !failed) {
            stop = !Append(slot.output, piece.data(), static_cast<int32_t>(piece.size()));
        }
    }
    va_end(ap);
    if (failed) {
        return nullptr;
    }
    const char nul = 0;
    // The terminator counts as an element of the array. When the array is already full, it
    // replaces the last byte instead of being added.
    if (xar_count(&slot.output) < xar_max_count(1)) {
        xar_append(&slot.output, 1, &nul);
    } else {
        slot.output[xar_count(&slot.output) - 1] = 0;
    }
    if (output != nullptr) {
        // The text is complete before the buffer is touched, so an argument may point into it. No
        // size is known here: the buffer must hold the whole text and its terminator.
        std::memcpy(output, slot.output, std::strlen(slot.output) + 1);
        return output;
    }
    return slot.output;
}
