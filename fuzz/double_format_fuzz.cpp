// A resource's DoubleFormat for the numeric fields: the input is the format up to its first NUL,
// followed by up to eight bytes of a double and one byte of digits. Every format the check accepts
// prints any double, with any digits, to a text of bounded length; a refused one prints nothing.
#include "ui/inputs/number_format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::string format(reinterpret_cast<const char*>(data), end != nullptr ? size_t(end - data) : size);
    const size_t rest = end != nullptr ? size - size_t(end - data) - 1 : 0;
    double value = 1.5;
    if (rest >= sizeof value) {
        std::memcpy(&value, end + 1, sizeof value);
    }
    const int digits = rest > sizeof value ? int(int8_t(end[1 + sizeof value])) : 2;
    const bool valid = number_format_is_valid(format.c_str());
    const std::string text = number_format_double(format.c_str(), digits, value);
    if (!valid && !format.empty() && format.find('*') == std::string::npos && !text.empty()) {
        std::abort();
    }
    // The widest text: the format's literal text, 309 integer digits, 999 decimals and the padding.
    if (text.size() > format.size() + 4096) {
        std::abort();
    }
    return 0;
}
