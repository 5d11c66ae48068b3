// The scanf engine on any format and input. Each conversion gets what a careful caller gives it: a
// block of exactly the room its width promises (a wide one in UTF-16 units, a string one more for
// the terminator, an unbounded string the whole input), so a store past it is an overrun the
// sanitizers see; a number gets room for the widest.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/numfmt.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "fuzz/support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kArgs = 64;

struct Need {
    size_t bytes = 0;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The block each argument position needs; false when the format asks for more positions than given.
bool plan(const std::string& format, size_t input, std::vector<Need>& needs) {
    int counter = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t p = i + 1;
        long position = -1;
        size_t q = p;
        long v = 0;
        while (q < format.size() && is_digit(format[q])) {
            v = std::min(v * 10 + (format[q++] - '0'), 100000L);
        }
        if (q > p && q < format.size() && format[q] == '$') {
            position = v;
            p = q + 1;
        }
        bool suppress = false;
        while (p < format.size() && (format[p] == '*' || format[p] == '&')) {
            suppress = suppress || format[p] == '*';
            ++p;
        }
        long width = 0;
        while (p < format.size() && is_digit(format[p])) {
            width = std::min(width * 10 + (format[p++] - '0'), 100000L);
        }
        // The modifier as the engine reads it, with the parser it shares with the printf engine; its
        // long bit makes c and s wide.
        uint32_t flags = 0;
        if (p < format.size() && std::strchr("ILNPUhjltwz", format[p]) != nullptr) {
            const char* q = format.c_str() + p;
            uint32_t allowed = 0;
            btk_printf_parse_size(&q, &flags, &allowed);
            p = static_cast<size_t>(q - format.c_str());
        }
        if (p >= format.size()) {
            break;
        }
        const char conv = format[p];
        i = p;
        if (conv == '[') {
            // The set: an optional '^', a first member (']' too), then members up to ']'.
            size_t q = p + 1;
            if (q < format.size() && format[q] == '^') {
                ++q;
            }
            if (q < format.size()) {
                ++q;
            }
            while (q < format.size() && format[q] != ']') {
                ++q;
            }
            i = q;
        }
        if (suppress) {
            continue;
        }
        ++counter;
        const long n = position > 0 ? position : counter;
        if (n > kArgs) {
            return false;
        }
        // Units a string or characters conversion may store, and bytes per unit: 1 for the narrow
        // forms, 2 for the wide ones (C and S always, c and s with a long modifier).
        size_t bytes = 16;
        if (conv == 'c' || conv == 'C' || conv == 's' || conv == 'S' || conv == '[') {
            const bool text = conv != 'c' && conv != 'C';
            const size_t units =
                width > 0 ? static_cast<size_t>(width) + (text ? 1 : 0) : (text ? input + 1 : 1);
            const bool wide =
                conv == 'C' || conv == 'S' || (conv != '[' && (flags & btk::fmt::kSizeLong) != 0);
            bytes = units * (wide ? 2 : 1);
        }
        Need& need = needs[static_cast<size_t>(n - 1)];
        need.bytes = std::max(need.bytes, bytes);
    }
    return true;
}

} // namespace

// The format, a NUL, then the input text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [format, input] = fuzz::split_at_nul(data, size);
    std::vector<Need> needs(kArgs);
    if (!plan(format, input.size(), needs)) {
        return 0;
    }
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    void* args[kArgs];
    for (int i = 0; i < kArgs; ++i) {
        const size_t room = needs[static_cast<size_t>(i)].bytes ? needs[static_cast<size_t>(i)].bytes : 16;
        blocks.push_back(std::make_unique<unsigned char[]>(room));
        args[i] = blocks.back().get();
    }
    btk_sscanf(input.c_str(), format.c_str(), args[0], args[1], args[2], args[3], args[4], args[5], args[6],
               args[7], args[8], args[9], args[10], args[11], args[12], args[13], args[14], args[15],
               args[16], args[17], args[18], args[19], args[20], args[21], args[22], args[23], args[24],
               args[25], args[26], args[27], args[28], args[29], args[30], args[31], args[32], args[33],
               args[34], args[35], args[36], args[37], args[38], args[39], args[40], args[41], args[42],
               args[43], args[44], args[45], args[46], args[47], args[48], args[49], args[50], args[51],
               args[52], args[53], args[54], args[55], args[56], args[57], args[58], args[59], args[60],
               args[61], args[62], args[63]);
    return 0;
}
