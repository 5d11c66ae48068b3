// The path separators of the file layer's own units: "/" and, for names written on Windows, "\\".
#pragma once

namespace pfa_text {

inline bool IsSep(char16_t c) {
    return c == u'/' || c == u'\\';
}

} // namespace pfa_text
