// Typed expressions of the numeric fields: each input byte is one UTF-16 unit (so seeds stay
// readable text). The evaluator answers one of its three codes, a number it hands out is finite and
// the two entries agree; the plain-number checks and the fraction reader take the same text.
#include "ui/inputs/expression.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(data, data + size);
    text = text.c_str();
    const std::u16string before = text;
    double out = 0;
    const int status = expr_default_evaluate(text.c_str(), &out);
    if (status != EXPR_OK && status != EXPR_SYNTAX && status != EXPR_DOMAIN) {
        std::abort();
    }
    if ((status == EXPR_OK && !std::isfinite(out)) || expr_is_valid(text.c_str()) != (status == EXPR_OK)) {
        std::abort();
    }
    text_is_integer(text.c_str());
    text_is_real(text.c_str());
    int32_t parts[3] = {0, 0, 1};
    if (text_parse_fraction(text.c_str(), &parts[0], &parts[1], &parts[2]) != 0 && parts[2] == 0) {
        std::abort();
    }
    if (text != before) {
        std::abort();
    }
    return 0;
}
