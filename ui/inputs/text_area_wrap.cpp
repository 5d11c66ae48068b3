// The TextArea's word wrap: a paragraph wider than the text is broken into rows. A broken row keeps
// its last character (the last blank, or the last one that fits of a broken word) as its separator,
// which stands where a line break would in positions and is not counted in its length.
#include "ui/inputs/detail/text_area.h"

#include "ui/kernel/attr_store.h"

#include <algorithm>

namespace textarea {

namespace wrapping {

using namespace uiattr;

bool IsBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u' ';
}

// Where the first row of text ends when it is wider than width; text.size() when it fits or stays.
size_t BreakAt(DBHandle ta, const std::u16string& text, int width) {
    if (line_width(ta, text) <= width) {
        return text.size();
    }
    // Whole words with the blanks behind them, as long as the row up to those blanks fits.
    size_t taken = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t unit = at;
        while (unit < text.size() && !IsBlank(text[unit])) {
            ++unit;
        }
        while (unit < text.size() && IsBlank(text[unit])) {
            ++unit;
        }
        if (line_width(ta, text.substr(0, unit)) > width) {
            break;
        }
        taken = unit;
        at = unit;
    }
    if (taken > 0) {
        return taken;
    }
    // Not even the first word fits: break inside it after the characters that fit.
    if (text.size() < 2) {
        return text.size();
    }
    size_t fits = 0;
    while (fits < text.size() && line_width(ta, text.substr(0, fits + 1)) <= width) {
        ++fits;
    }
    return fits == 0 ? text.size() : fits;
}

} // namespace wrapping

using namespace wrapping;

bool wraps(DBHandle ta) {
    return Int(ta, kWrap) != 0 && Int(ta, kPassword) == 0 && Int(ta, kRichText) == 0 && Int(ta, k_LeftPos) >= 1;
}

void wrap_lines(DBHandle ta, int first, int last) {
    if (!wraps(ta)) {
        return;
    }
    Lines& lines = lines_of(ta);
    const int count = int(lines.text.size());
    if (first <= 0 && last < 0) {
        first = 0;
        last = count - 1;
    }
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    // Whole paragraphs: back while the row before does not end a line, on to the row that does.
    while (first > 0 && !lines.text[size_t(first - 1)].ends_with(u'\n')) {
        --first;
    }
    while (last < count - 1 && !lines.text[size_t(last)].ends_with(u'\n')) {
        ++last;
    }
    const int anchor = Int(ta, k_SelAnchorPos);
    const int caret = Int(ta, k_CaretPos);
    std::u16string paragraphs;
    for (int row = first; row <= last; ++row) {
        paragraphs += lines.text[size_t(row)];
    }
    const int width = Int(ta, k_LeftPos);
    std::vector<std::u16string> rows;
    std::vector<int32_t> lengths;
    for (size_t from = 0; from <= paragraphs.size();) {
        const size_t end = paragraphs.find(u'\n', from);
        std::u16string rest = paragraphs.substr(from, end == std::u16string::npos ? std::u16string::npos : end - from);
        for (;;) {
            const size_t cut = BreakAt(ta, rest, width);
            if (cut >= rest.size()) {
                break;
            }
            rows.push_back(rest.substr(0, cut));
            lengths.push_back(int32_t(cut - 1));
            rest.erase(0, cut);
        }
        lengths.push_back(int32_t(rest.size()));
        if (end == std::u16string::npos) {
            rows.push_back(std::move(rest));
            break;
        }
        rows.push_back(rest + u'\n');
        from = end + 1;
        if (from == paragraphs.size() && last < count - 1) {
            break; // the range ended with a line break; the row after it is not in the range
        }
    }
    const auto begin = long(first);
    const auto end = long(last + 1);
    lines.text.erase(lines.text.begin() + begin, lines.text.begin() + end);
    lines.lengths.erase(lines.lengths.begin() + begin, lines.lengths.begin() + end);
    lines.widths.erase(lines.widths.begin() + begin, lines.widths.begin() + end);
    lines.text.insert(lines.text.begin() + begin, rows.begin(), rows.end());
    lines.lengths.insert(lines.lengths.begin() + begin, lengths.begin(), lengths.end());
    lines.widths.insert(lines.widths.begin() + begin, rows.size(), 0);
    lines.starts_valid = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        measure_row(ta, first + int(i));
    }
    update_metrics(ta, true, first, int(rows.size()));
    scroll_limits(ta);
    place_selection(ta, anchor, caret);
}

void unwrap_lines(DBHandle ta) {
    // Rich lines never wrap: nothing to join, and their formats stay.
    if (!lines_of(ta).styles.empty()) {
        return;
    }
    const int anchor = Int(ta, k_SelAnchorPos);
    const int caret = Int(ta, k_CaretPos);
    split_text(ta, joined_text(ta));
    publish_lines(ta);
    scroll_limits(ta);
    place_selection(ta, anchor, caret);
}

} // namespace textarea
