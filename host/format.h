// Number and text forms shared by the listing and the dump, so that golden files stay stable.
#pragma once

#include "host/geometry.h"

#include <string>

namespace kormo {

// At most four decimals, no trailing zeros, and never "-0".
std::string num(double value);
std::string vec(Vec3 v);
// A text in double quotes with quotes, backslashes and line breaks escaped.
std::string quote_text(const std::string& text);

} // namespace kormo
