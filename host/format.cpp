/*
 * Turns doubles, vectors and text into one fixed string form; vec builds on num, so coordinates
 * share its rounding.
 */
#include "host/format.h"

#include <cmath>
#include <cstdio>

namespace kormo {

std::string num(double value) {
    // Values that would print as 0.0000 become plain zero first, so -0.00003 gives 0.
    if (std::abs(value) < 5e-5) {
        value = 0;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    std::string s(buf);
    // The point stops this loop: 100.0000 becomes 100. and then 100.
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

std::string vec(Vec3 v) {
    return "(" + num(v.x) + " " + num(v.y) + " " + num(v.z) + ")";
}

std::string quote_text(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace kormo
