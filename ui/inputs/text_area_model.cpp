// The TextArea's line model: the text split at "\n" into the working lines, Value rebuilt from them
// when an edit made it stale, positions converted to rows and columns and back, the password mask.
#include "ui/inputs/detail/text_area.h"

#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"

#include <algorithm>
#include <unordered_map>

namespace textarea {

namespace store {

// One map serves every TextArea, keyed by the handle as a uint32_t and created on first use.
// References into an unordered_map survive later inserts, so a Lines& stays good until
// forget_lines erases that very key.
std::unordered_map<uint32_t, Lines>& AllLines() {
    static std::unordered_map<uint32_t, Lines> lines;
    return lines;
}

// The pending shift moved into the starts themselves.
void ApplyShift(Lines& lines) {
    if (lines.shift_from >= 0) {
        // After an edit in the last row shift_from equals starts.size(), and the loop moves
        // nothing.
        for (size_t r = size_t(lines.shift_from); r < lines.starts.size(); ++r) {
            lines.starts[r] += lines.shift;
        }
    }
    lines.shift_from = -1;
    lines.shift = 0;
}

} // namespace store

using namespace store;

int Int(DBHandle ta, int attribute) {
    return _ui_attr_retrieve_int(ta, attribute);
}

void Set(DBHandle ta, int attribute, intptr_t value) {
    _ui_attr_modify(ta, attribute, value, 0);
}

const char16_t* Wide(DBHandle ta, int attribute) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(ta, attribute));
    return text != nullptr ? text : u"";
}

// An unknown handle gets a default record here, so a call after forget_lines puts an entry back
// into the map.
Lines& lines_of(DBHandle ta) {
    return AllLines()[uint32_t(ta)];
}

void forget_lines(DBHandle ta) {
    AllLines().erase(uint32_t(ta));
}

// Each line keeps its "\n" in text while lengths leaves it out: "a\nbc" gives "a\n" and "bc" with
// lengths 1 and 2. Joining the texts therefore restores the input exactly. Empty input still
// yields one empty line, which the position functions rely on.
void split_text(DBHandle ta, const std::u16string& text) {
    Lines& lines = lines_of(ta);
    lines = Lines{};
    lines.text.clear();
    lines.lengths.clear();
    size_t from = 0;
    for (;;) {
        const size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos) {
            lines.text.push_back(text.substr(from));
            lines.lengths.push_back(int32_t(text.size() - from));
            break;
        }
        lines.text.push_back(text.substr(from, end + 1 - from));
        lines.lengths.push_back(int32_t(end - from));
        from = end + 1;
    }
    lines.widths.assign(lines.text.size(), 0);
    // A rich text's plain characters take the base format.
    if (is_rich(ta)) {
        for (const int32_t length : lines.lengths) {
            lines.styles.push_back(base_spans(length));
        }
    }
    measure(ta, false);
}

// Only marks the rows and their starts as stale and recounts the length; flush_lines does the
// writing. Every row but the last adds one for its separator, so "a\nbc" counts 1 + 1 + 2 = 4.
void publish_lines(DBHandle ta) {
    Lines& lines = lines_of(ta);
    lines.published = false;
    lines.starts_valid = false;
    int total = int(lines.text.size()) - 1;
    for (const int32_t length : lines.lengths) {
        total += length;
    }
    Set(ta, k_ValueLength, total);
}

// Runs once lines.text holds the new rows but starts still has the old count, which is what the
// size check tests. delta is the change in characters. When the counts don't fit, Starts rebuilds
// the whole array at the next lookup.
void rows_replaced(DBHandle ta, int first, int removed, int added, int delta) {
    Lines& lines = lines_of(ta);
    lines.published = false;
    Set(ta, k_ValueLength, Int(ta, k_ValueLength) + delta);
    std::vector<int32_t>& starts = lines.starts;
    if (!lines.starts_valid || starts.size() != lines.text.size() + size_t(removed) - size_t(added)) {
        lines.starts_valid = false;
        return;
    }
    // One row edited in place behind the same row as before: only the shift grows.
    if (removed == 1 && added == 1 && (lines.shift_from < 0 || lines.shift_from == first + 1)) {
        lines.shift_from = first + 1;
        lines.shift += delta;
        return;
    }
    // The pending shift is tied to a row number, so it has to be folded in before rows are
    // inserted or erased.
    store::ApplyShift(lines);
    const auto at = starts.begin() + first;
    if (removed > added) {
        starts.erase(at + added, at + removed);
    } else if (added > removed) {
        starts.insert(at + removed, size_t(added - removed), 0);
    }
    // Row first keeps its start, the added rows are summed up from it, and the rows behind move by
    // delta. With starts 0, 4, 9, splitting row 1 "abcd\n" into "ab\n" and "cd\n" (delta 1) gives
    // 0, 4, 7, 10.
    for (size_t r = size_t(first) + 1; r < size_t(first + added); ++r) {
        starts[r] = starts[r - 1] + int32_t(lines.text[r - 1].size());
    }
    for (size_t r = size_t(first + added); r < starts.size(); ++r) {
        starts[r] += delta;
    }
}

void flush_lines(DBHandle ta) {
    Lines& lines = lines_of(ta);
    if (lines.published) {
        return;
    }
    std::vector<const char16_t*> texts;
    texts.reserve(lines.text.size());
    for (const std::u16string& line : lines.text) {
        texts.push_back(line.c_str());
    }
    _ui_attr_modify(ta, k_ValueLines, intptr_t(texts.data()), int(texts.size()));
    _ui_attr_modify(ta, k_ValueLengths, intptr_t(lines.lengths.data()), int(lines.lengths.size()));
    _ui_attr_modify(ta, k_ValueWidths, intptr_t(lines.widths.data()), int(lines.widths.size()));
    // heads points into chains, and both stay in the record so that the pointers outlive this
    // call. The reserve keeps the lists in place while more are added.
    lines.chains.clear();
    lines.heads.clear();
    lines.chains.reserve(lines.styles.size());
    for (size_t row = 0; row < lines.styles.size(); ++row) {
        lines.chains.emplace_back();
        lines.heads.push_back(const_cast<uiTextSpan*>(row_chain(ta, int(row), &lines.chains.back())));
    }
    _ui_attr_modify(ta, k_ValueStyles, intptr_t(lines.heads.empty() ? nullptr : lines.heads.data()),
                    int(lines.heads.size()));
    lines.published = true;
}

std::u16string joined_text(DBHandle ta) {
    std::u16string text;
    for (const std::u16string& line : lines_of(ta).text) {
        text += line;
    }
    return text;
}

// k_ValueChanged holds bit 1 for a stale Value and bit 2 for a stale RichValue; both are cleared
// once written.
void rebuild_values(DBHandle ta) {
    const int stale = Int(ta, uiattr::k_ValueChanged);
    if ((stale & 1) != 0) {
        const std::u16string text = joined_text(ta);
        _ui_attr_modify(ta, uiattr::kValue, intptr_t(text.c_str()), 0);
    }
    if ((stale & 2) != 0) {
        if (Int(ta, uiattr::kRichText) == 0) {
            _ui_attr_modify(ta, uiattr::kRichValue, intptr_t(u""), 0);
        } else {
            rebuild_rich_value(ta);
        }
    }
    Set(ta, uiattr::k_ValueChanged, 0);
}

int text_length(DBHandle ta) {
    return Int(ta, k_ValueLength);
}

namespace store {

// Where a row starts, the pending shift included.
int32_t StartOf(const Lines& lines, size_t row) {
    return lines.starts[row] + (lines.shift_from >= 0 && row >= size_t(lines.shift_from) ? lines.shift : 0);
}

// The returned array leaves a pending shift out, so rows are read through StartOf, and only after
// this call has made the array valid.
const std::vector<int32_t>& Starts(Lines& lines) {
    if (!lines.starts_valid || lines.starts.size() != lines.text.size()) {
        lines.starts.resize(lines.text.size());
        int32_t at = 0;
        for (size_t r = 0; r < lines.text.size(); ++r) {
            lines.starts[r] = at;
            at += int32_t(lines.text[r].size());
        }
        lines.starts_valid = true;
        lines.shift_from = -1;
        lines.shift = 0;
    }
    return lines.starts;
}

} // namespace store

void position_to_row_column(DBHandle ta, int position, int* row, int* column) {
    Lines& lines = lines_of(ta);
    // A line's separator (its "\n" or a wrapped row's last blank) counts one position.
    const std::vector<int32_t>& starts = Starts(lines);
    // Finds the first row that starts behind the position; the row before it holds the position.
    // For "a\nbc" the starts are 0 and 2, so position 1 is row 0, column 1 and position 2 is row
    // 1, column 0. A negative position ends at the text's start, one too large at the last row's
    // end.
    size_t low = 0;
    size_t high = starts.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (StartOf(lines, middle) <= position) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const int r = std::max(0, int(low) - 1);
    *row = r;
    *column = std::clamp(position - StartOf(lines, size_t(r)), 0, int(lines.lengths[size_t(r)]));
}

int row_column_to_position(DBHandle ta, int row, int column) {
    Lines& lines = lines_of(ta);
    const int last = int(lines.text.size()) - 1;
    if (row < 0) {
        return 0;
    }
    if (row > last) {
        row = last;
        column = lines.lengths[size_t(last)];
    }
    Starts(lines);
    return StartOf(lines, size_t(row)) + std::clamp(column, 0, row_end_column(ta, row));
}

int row_end_column(DBHandle ta, int row) {
    const Lines& lines = lines_of(ta);
    const auto r = size_t(row);
    // A row that is not the last and lacks "\n" was wrapped, and its last blank is not in lengths.
    // A wrapped "ab " has length 2 but end column 3, the same position as column 0 of the next
    // row.
    const bool wrapped = r + 1 < lines.text.size() && !lines.text[r].ends_with(u'\n');
    return lines.lengths[r] + (wrapped ? 1 : 0);
}

std::u16string displayed_line(DBHandle ta, int row) {
    const Lines& lines = lines_of(ta);
    if (row < 0 || row >= int(lines.text.size())) {
        return {};
    }
    // One mask character per real one keeps columns the same as in the hidden text.
    if (Int(ta, uiattr::kPassword) != 0) {
        return std::u16string(size_t(lines.lengths[size_t(row)]), char16_t(Int(ta, uiattr::k_PasswordChar)));
    }
    return lines.text[size_t(row)].substr(0, size_t(lines.lengths[size_t(row)]));
}

CaretRecord* caret_record(DBHandle ta) {
    void* record = nullptr;
    return _ui_attr_retrieve(ta, k_DependentData, &record) >= 0 ? static_cast<CaretRecord*>(record) : nullptr;
}

std::u16string utf8_to_wide(const char* text) {
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*s != 0) {
        uint32_t c = *s++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0) {
            // Strips the length marker from the lead byte: 0xC3 with one byte to follow is masked
            // with 0x1F and leaves 3. Adding 0xA9 gives 3 * 64 + 0x29 = 0xE9.
            c &= 0x3Fu >> more;
        } else if (c >= 0x80) {
            c = 0xFFFD; // a stray continuation byte
        }
        for (; more > 0; --more) {
            // The closing zero fails this test too, so a sequence cut short does not read past the
            // end. The byte that broke it is not consumed and is read as the next character.
            if ((*s & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*s++ & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string wide_to_utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A surrogate pair becomes one character, and ++i consumes its second half: 0xD83D 0xDE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace textarea
