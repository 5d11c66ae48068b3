// The TextArea's tokens: a run from _TokenStart to the next _TokenEnd that holds the link character
// (a link) or names a symbol behaves as one unit. Positions set inside one move out of it, off the
// second half of a surrogate pair and off a Hebrew point; links name their target before the link
// character.
#include "ui/inputs/detail/text_area.h"

#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"

#include <algorithm>
#include <cstring>

namespace textarea {

namespace tokens {

using namespace uiattr;

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

bool IsHebrewPoint(char16_t c) {
    return c >= 0x591 && c <= 0x5C7 && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6;
}

bool IsSymbol(DBHandle ta, const std::u16string& body) {
    const auto* const* names = static_cast<char* const*>(_ui_attr_retrieve_ptr(ta, kSymbolNames));
    const int count = names != nullptr ? std::max(0, _ui_attr_count(ta, kSymbolNames)) : 0;
    for (int i = 0; i < count; ++i) {
        if (names[i] != nullptr && utf8_to_wide(names[i]) == body) {
            return true;
        }
    }
    return false;
}

bool TokensApply(DBHandle ta) {
    return Int(ta, k_TokenLink) != 0 || _ui_attr_count(ta, kSymbolNames) > 0;
}

} // namespace tokens

using namespace tokens;

bool token_around(DBHandle ta, const std::u16string& text, int position, int* open, int* close) {
    if (!TokensApply(ta)) {
        return false;
    }
    const auto start = char16_t(Int(ta, k_TokenStart));
    const auto end = char16_t(Int(ta, k_TokenEnd));
    const auto link = char16_t(Int(ta, k_TokenLink));
    // The token start at or before the position, on its line.
    for (int i = std::min(position, int(text.size()) - 1); i >= 0 && text[size_t(i)] != u'\n'; --i) {
        if (text[size_t(i)] == end && i < position) {
            return false;
        }
        if (text[size_t(i)] != start) {
            continue;
        }
        const size_t j = text.find(end, size_t(i) + 1);
        if (j == std::u16string::npos || int(j) < position || text.find(u'\n', size_t(i)) < j) {
            return false;
        }
        const std::u16string body = text.substr(size_t(i) + 1, j - size_t(i) - 1);
        if ((link != 0 && body.find(link) != std::u16string::npos) || IsSymbol(ta, body)) {
            *open = i;
            *close = int(j);
            return true;
        }
        return false;
    }
    return false;
}

int adjust_position(DBHandle ta, int position, bool forward) {
    // Tokens never cross a line: the row's own text is enough.
    int row = 0;
    int column = 0;
    position_to_row_column(ta, position, &row, &column);
    const std::u16string& line = lines_of(ta).text[size_t(row)];
    const int row_start = position - column;
    // Never between the halves of a surrogate pair, nor in front of a Hebrew point (which may stand
    // first in a line: backward the caret then goes nowhere).
    if (column < int(line.size()) && ((column > 0 && IsLowSurrogate(line[size_t(column)])) ||
                                      IsHebrewPoint(line[size_t(column)]))) {
        column = forward ? column + 1 : std::max(column - 1, 0);
    }
    int open = 0;
    int close = 0;
    if (token_around(ta, line, column, &open, &close) && column > open && column <= close) {
        column = forward ? close + 1 : open;
    }
    return std::clamp(row_start + column, 0, text_length(ta));
}

bool link_target(DBHandle ta, int boundary, bool left_of_boundary, std::string* target) {
    const auto link = char16_t(Int(ta, k_TokenLink));
    if (link == 0) {
        return false;
    }
    const std::u16string text = joined_text(ta);
    const auto start = char16_t(Int(ta, k_TokenStart));
    const auto end = char16_t(Int(ta, k_TokenEnd));
    int open = 0;
    int close = 0;
    if (left_of_boundary) {
        if (boundary < 1 || boundary > int(text.size()) || text[size_t(boundary - 1)] != end) {
            return false;
        }
        if (!token_around(ta, text, boundary - 1, &open, &close)) {
            return false;
        }
    } else {
        if (boundary >= int(text.size()) || text[size_t(boundary)] != start ||
            !token_around(ta, text, boundary + 1, &open, &close) || open != boundary) {
            return false;
        }
    }
    const std::u16string body = text.substr(size_t(open) + 1, size_t(close - open - 1));
    const size_t mark = body.find(link);
    if (mark == std::u16string::npos) {
        return false;
    }
    if (target != nullptr) {
        *target = wide_to_utf8(body.substr(0, mark));
    }
    return true;
}

} // namespace textarea
