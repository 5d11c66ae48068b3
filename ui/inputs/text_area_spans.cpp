// The TextArea's rich text: each line's span list, read from and written back to the markup of the
// RichText kind line by line, kept through edits, and read and changed through format records.
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/text_area_format.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <cstring>

namespace textarea {

namespace spans {

using namespace uiattr;

// The base format: both colours -1 for "none given", no style, no user values. Plain characters,
// unreadable markup and rows without a list of their own fall back to it.
constexpr uiTextSpan kBase = {-1, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0, nullptr};

// Length and next are left out on purpose, so that spans of different extent can still count as
// one format.
bool SameFormat(const uiTextSpan& a, const uiTextSpan& b) {
    return a.fg == b.fg && a.bg == b.bg && a.style == b.style && std::equal(a.user, a.user + 8, b.user);
}

int Mode(DBHandle ta) {
    return Int(ta, kRichText) == 1 ? 1 : 2;
}

// Holds for stored lists only: Link sets the last length to 0, so the sum over a linked chain
// comes out short.
int Length(const SpanList& list) {
    int total = 0;
    for (const uiTextSpan& span : list) {
        total += span.length;
    }
    return total;
}

// Equal neighbours merged, empty spans dropped; an empty list keeps its first span at length 0.
void Tidy(SpanList& list) {
    // Bold 2, bold 3 and plain 0 become a single bold 5. Each copied next is cleared because it
    // could point into a list that is about to be replaced.
    SpanList out;
    for (const uiTextSpan& span : list) {
        if (span.length <= 0) {
            continue;
        }
        if (!out.empty() && SameFormat(out.back(), span)) {
            out.back().length += span.length;
        } else {
            out.push_back(span);
            out.back().next = nullptr;
        }
    }
    // An empty line must still carry a format, so a list never ends up without a span; callers
    // such as Apply use front() on that strength.
    if (out.empty()) {
        out.push_back(list.empty() ? kBase : list.front());
        out.back().length = 0;
        out.back().next = nullptr;
    }
    list = std::move(out);
}

// The spans covering columns from..to; an empty piece keeps the format found at `from`.
SpanList Cut(const SpanList& list, int from, int to) {
    SpanList out;
    int at = 0;
    // Starts at the last span, so a cut at the very end of the line takes the format of the
    // character before it.
    const uiTextSpan* at_from = list.empty() ? &kBase : &list.back();
    for (const uiTextSpan& span : list) {
        const int end = at + span.length;
        if (from >= at && from < end) {
            at_from = &span;
        }
        // Intersects each span with the range: bold 3 and plain 4 cut from 2 to 5 give bold 1 and
        // plain 2. The copies keep their old next, so a result goes through Tidy or Link before it
        // is followed as a chain.
        const int a = std::max(at, from);
        const int b = std::min(end, to);
        if (a < b) {
            out.push_back(span);
            out.back().length = b - a;
        }
        at = end;
    }
    if (out.empty()) {
        out.push_back(*at_from);
        out.back().length = 0;
    }
    return out;
}

void Append(SpanList& into, const SpanList& more) {
    into.insert(into.end(), more.begin(), more.end());
}

// The spans of a markup line read from the base format: each with the length it covers.
void ReadLine(const std::u16string& markup, int mode, std::u16string* text, SpanList* list) {
    // The first span lives on the stack and only those behind it are allocated by the parser,
    // which is why the freeing starts at first.next.
    uiTextSpan first = kBase;
    uiTextSpan* last = nullptr;
    char16_t* plain = nullptr;
    list->clear();
    if (_ui_richtext_from_markup(markup.c_str(), mode, &first, &last, &plain) != 0 || plain == nullptr) {
        *text = markup;
        // Markup that cannot be read is kept as literal text in the base format, so nothing typed
        // is lost.
        list->push_back(kBase);
        list->back().length = int32_t(markup.size());
        _ui_richtext_free_spans(&first.next);
        return;
    }
    *text = plain;
    freemem_and_clear(&plain);
    int left = int(text->size());
    for (const uiTextSpan* s = &first; s != nullptr && left > 0; s = s->next) {
        // The last span, or one whose length is zero or too large, takes all that is left. For ten
        // characters and spans of 4 and 0 the list gets 4 and 6, so the lengths add up to the
        // text.
        const int n = s->length > 0 && s->length < left && s->next != nullptr ? s->length : left;
        list->push_back(*s);
        list->back().length = n;
        list->back().next = nullptr;
        left -= n;
    }
    _ui_richtext_free_spans(&first.next);
    Tidy(*list);
}

// A chain of the list: linked, the last covering the rest.
const uiTextSpan* Link(SpanList& list) {
    // Overwrites the last length with 0 and returns a pointer into the list itself. Use it on a
    // copy, and keep that copy alive and unchanged as long as the chain is in use.
    if (list.empty()) {
        list.push_back(kBase);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    list.back().length = 0;
    return list.data();
}

// The list comes by value because Link changes it. When the conversion fails the plain characters
// are returned, without their formats.
std::u16string Markup(DBHandle ta, const std::u16string& text, SpanList list) {
    char16_t* out = nullptr;
    if (_ui_richtext_to_markup(text.c_str(), Mode(ta), Link(list), nullptr, &out) != 0 || out == nullptr) {
        return text;
    }
    std::u16string markup = out;
    freemem(out);
    return markup;
}

// The result may refer to *fallback, so the caller's fallback has to live as long as the
// reference. Plain and password fields have no styles and get one base span over the row's length.
const SpanList& RowSpans(DBHandle ta, int row, SpanList* fallback) {
    const Lines& lines = lines_of(ta);
    if (row >= 0 && size_t(row) < lines.styles.size()) {
        return lines.styles[size_t(row)];
    }
    *fallback = base_spans(row >= 0 && size_t(row) < lines.lengths.size() ? lines.lengths[size_t(row)] : 0);
    return *fallback;
}

} // namespace spans

using namespace spans;

// A password field counts as plain even with RichText on, so no spans are kept for it and no
// markup is built from them.
bool is_rich(DBHandle ta) {
    return Int(ta, kRichText) != 0 && Int(ta, kPassword) == 0;
}

SpanList base_spans(int length) {
    SpanList list{kBase};
    list.back().length = std::max(0, length);
    return list;
}

// Fills pieces and lists in step, one entry per line and without the "\n". Every markup line is
// parsed on its own from the base format, so a format left open does not run on into the next
// line. Empty markup gives one empty piece, and a final "\n" gives an empty last one.
void read_markup(DBHandle ta, const std::u16string& markup, std::vector<std::u16string>* pieces,
                 std::vector<SpanList>* lists) {
    pieces->clear();
    lists->clear();
    for (size_t from = 0;;) {
        const size_t at = markup.find(u'\n', from);
        std::u16string text;
        SpanList list;
        ReadLine(markup.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from), Mode(ta), &text,
                 &list);
        // A line break the markup itself produced starts a line of its own.
        for (size_t start = 0;;) {
            const size_t brk = text.find(u'\n', start);
            const int end = brk == std::u16string::npos ? int(text.size()) : int(brk);
            pieces->push_back(text.substr(start, size_t(end) - start));
            // The cut stops before the break and the next one starts behind it, so the break
            // character belongs to neither list.
            lists->push_back(Cut(list, int(start), end));
            Tidy(lists->back());
            if (brk == std::u16string::npos) {
                break;
            }
            start = brk + 1;
        }
        if (at == std::u16string::npos) {
            break;
        }
        from = at + 1;
    }
}

void split_markup(DBHandle ta, const std::u16string& markup) {
    std::vector<std::u16string> pieces;
    std::vector<SpanList> lists;
    read_markup(ta, markup, &pieces, &lists);
    std::u16string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        text += pieces[i];
        if (i + 1 < pieces.size()) {
            text += u'\n';
        }
    }
    // split_text resets the whole record, styles included, so the parsed lists can only be put in
    // afterwards. They replace the base spans it gave, and the rows are measured again with the
    // real formats.
    split_text(ta, text);
    Lines& lines = lines_of(ta);
    if (is_rich(ta) && lists.size() == lines.text.size()) {
        lines.styles = std::move(lists);
        measure(ta, false);
    }
}

std::u16string row_markup(DBHandle ta, int row, bool with_break) {
    const Lines& lines = lines_of(ta);
    if (row < 0 || size_t(row) >= lines.text.size()) {
        return {};
    }
    const std::u16string& line = lines.text[size_t(row)];
    const std::u16string chars = line.substr(0, size_t(lines.lengths[size_t(row)]));
    SpanList fallback;
    std::u16string markup = is_rich(ta) ? Markup(ta, chars, RowSpans(ta, row, &fallback)) : chars;
    // The last row has no "\n" and gets none, so the rows put together have exactly the breaks of
    // the text.
    if (with_break && line.ends_with(u'\n')) {
        markup += u'\n';
    }
    return markup;
}

// Both ends are held to the text, and an end before the start gives an empty range. In "abc\ndef"
// the range 1 to 5 runs from row 0, column 1 to row 1, column 1 and yields "bc\nd" in the base
// format.
std::u16string range_markup(DBHandle ta, int start, int end) {
    const int length = text_length(ta);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    int first = 0;
    int column = 0;
    int last = 0;
    int end_column = 0;
    position_to_row_column(ta, start, &first, &column);
    position_to_row_column(ta, end, &last, &end_column);
    const Lines& lines = lines_of(ta);
    std::u16string out;
    for (int row = first; row <= last; ++row) {
        const int from = row == first ? column : 0;
        const int to = row == last ? end_column : lines.lengths[size_t(row)];
        const std::u16string chars = lines.text[size_t(row)].substr(size_t(from), size_t(std::max(0, to - from)));
        SpanList fallback;
        out += is_rich(ta) ? Markup(ta, chars, Cut(RowSpans(ta, row, &fallback), from, to)) : chars;
        if (row < last) {
            out += u'\n';
        }
    }
    return out;
}

// Copies the row's list into storage before linking, since Link would spoil the stored lengths.
// The returned chain points into storage, which the caller has to keep; a null result means the
// row has no spans to show.
const uiTextSpan* row_chain(DBHandle ta, int row, SpanList* storage) {
    const Lines& lines = lines_of(ta);
    if (!is_rich(ta) || row < 0 || size_t(row) >= lines.styles.size()) {
        return nullptr;
    }
    *storage = lines.styles[size_t(row)];
    return Link(*storage);
}

void rebuild_rich_value(DBHandle ta) {
    // A password's characters never leave the field, in markup neither.
    if (Int(ta, kPassword) != 0) {
        _ui_attr_modify(ta, kRichValue, intptr_t(u""), 0);
        return;
    }
    const Lines& lines = lines_of(ta);
    std::u16string markup;
    for (size_t row = 0; row < lines.text.size(); ++row) {
        markup += row_markup(ta, int(row), true);
    }
    _ui_attr_modify(ta, kRichValue, intptr_t(markup.c_str()), 0);
}

// Call it while lines.text still holds the old rows: the row numbers refer to them, and the size
// check below compares with them. Each piece becomes one row; the first also gets what stood
// before the range, the last what stood behind it.
void splice_spans(DBHandle ta, int first_row, int start_column, int last_row, int end_column,
                  const std::vector<SpanList>& pieces) {
    Lines& lines = lines_of(ta);
    if (!is_rich(ta) || pieces.empty()) {
        return;
    }
    // Lists that do not match the lines (there should be none) give way to the base format.
    if (lines.styles.size() != lines.text.size()) {
        lines.styles.clear();
        for (const int32_t length : lines.lengths) {
            lines.styles.push_back(base_spans(length));
        }
    }
    const SpanList& first = lines.styles[size_t(first_row)];
    const SpanList& last = lines.styles[size_t(last_row)];
    std::vector<SpanList> rows(pieces.size());
    // With a single piece, front and back are the same row: replacing columns 2 to 4 of a bold 6
    // with plain 3 gives bold 2, plain 3, bold 2.
    rows.front() = Cut(first, 0, start_column);
    for (size_t i = 0; i < pieces.size(); ++i) {
        Append(rows[i], pieces[i]);
    }
    Append(rows.back(), Cut(last, end_column, Length(last)));
    for (SpanList& row : rows) {
        Tidy(row);
    }
    // first and last refer into styles and dangle from here on, so the new rows had to be complete
    // before.
    lines.styles.erase(lines.styles.begin() + first_row, lines.styles.begin() + last_row + 1);
    lines.styles.insert(lines.styles.begin() + first_row, std::make_move_iterator(rows.begin()),
                        std::make_move_iterator(rows.end()));
}

void rich_text_changed(DBHandle ta, int old_kind) {
    const int kind = Int(ta, kRichText);
    Set(ta, k_TextAreaFormat, kind);
    // Going from one rich kind to the other leaves the lines and spans as they are; only the
    // markup has to be written anew, hence bit 2 alone.
    if ((old_kind != 0) == (kind != 0)) {
        if (old_kind != kind) {
            Set(ta, k_ValueChanged, Int(ta, k_ValueChanged) | 2);
        }
        return;
    }
    // Writes out pending changes while the lines are still in their old layout.
    rebuild_values(ta);
    Lines& lines = lines_of(ta);
    if (kind != 0) {
        // The plain characters become rich in the base format (rich lines never wrap).
        lines.styles.clear();
        // One row without "\n" before the last proves that the text is wrapped. unwrap_lines is
        // called once, and before the lengths are read, so that each base span fits its final
        // line.
        for (size_t r = 0; r + 1 < lines.text.size(); ++r) {
            if (!lines.text[r].ends_with(u'\n')) {
                unwrap_lines(ta);
                break;
            }
        }
        if (Int(ta, kPassword) == 0) {
            for (const int32_t length : lines.lengths) {
                lines.styles.push_back(base_spans(length));
            }
        }
    } else {
        lines.styles.clear();
        wrap_lines(ta, 0, -1);
    }
    lines.published = false;
    // Value was brought up to date above, so only RichValue is marked; the next call fills it from
    // the new spans or empties it.
    Set(ta, k_ValueChanged, 2);
    rebuild_values(ta);
    measure(ta, false);
    update_metrics(ta, true, 0, 0);
    scroll_limits(ta);
    recompute_caret(ta);
    relayout(ta);
}

namespace spans {

using FormatRecord = textarea_format_record;
// Bytes per record, indexed by version. A version 1 record has 28 bytes and no user values, so
// copying more would run over the caller's memory. Entry 0 is never reached past GoodVersion.
constexpr size_t kRecordSize[3] = {0, 28, sizeof(FormatRecord)};
// Entry k belongs to effects bit 1 << k and mask bit 4 << k; italic, k = 1, has effect 2 and mask
// 8. Mask bits 1 and 2 stand for the two colours. The order of this table is thus part of the
// record's layout.
constexpr uint32_t kFlagOf[8] = {UI_SPAN_BOLD, UI_SPAN_ITALIC, UI_SPAN_UNDERLINE, UI_SPAN_STRIKE,
                                 UI_SPAN_SUPER, UI_SPAN_SUB, UI_SPAN_CAPS, UI_SPAN_SPELLING};
// Bits 16 to 23, one for each of the eight user values, at the same place in mask and effects.
constexpr int32_t kUserBits = 0xFF0000;

// Has to come before any use of the version as an index into kRecordSize.
bool GoodVersion(const FormatRecord* record) {
    return record != nullptr && (record->version == 1 || record->version == 2);
}

// The range a record names: the selection for -1, -1; else from the start (-1: the caret) for the
// length (-1 or beyond: to the end); moved out of tokens; for reading, an empty range of a text is
// widened to one character.
void RecordRange(DBHandle ta, const FormatRecord& record, bool widen, int* from, int* to) {
    const int length = text_length(ta);
    if (record.start == -1 && record.length == -1) {
        selection(ta, from, to);
    } else {
        *from = record.start == -1 ? Int(ta, k_CaretPos) : std::clamp(record.start, 0, length);
        // Summed in 64 bits, since a start plus a very large length would overflow an int. In a
        // text of 10, start 8 with length 5 gives 8 to 10.
        const int64_t end = int64_t(*from) + record.length;
        *to = record.length < 0 || end > length ? length : int(end);
    }
    *from = adjust_position(ta, *from, false);
    *to = std::max(*from, adjust_position(ta, *to, true));
    // Takes the character before the caret, or the first one when the caret is at 0: a caret at 5
    // reads 4 to 5. An empty text stays an empty range.
    if (widen && *from == *to && length > 0) {
        *from == 0 ? ++*to : --*from;
    }
}

// Everything a span says, as a record.
FormatRecord RecordOf(const uiTextSpan& span, int version) {
    // The mask 0x3FC covers the eight style flags, which a span always answers, set or not. A
    // colour gets its bit only when it isn't -1. Start and length stay 0 for Runs to fill in.
    FormatRecord r{version, 0, 0, 0x3FC, 0, span.fg, span.bg, {}};
    r.mask |= (span.fg != -1 ? 1 : 0) | (span.bg != -1 ? 2 : 0);
    for (int k = 0; k < 8; ++k) {
        if ((span.style & kFlagOf[k]) != 0) {
            r.effects |= 1 << k;
        }
    }
    if (version == 2) {
        r.mask |= kUserBits;
        r.effects |= int32_t(span.style & UI_SPAN_USER_BITS);
        std::copy(span.user, span.user + 8, r.values);
    }
    return r;
}

// The pieces of the range start..end with their spans, a line break counting as one character of
// its line's last span.
template <typename Visit>
void EachPiece(DBHandle ta, int start, int end, Visit visit) {
    int row = 0;
    int column = 0;
    position_to_row_column(ta, start, &row, &column);
    const Lines& lines = lines_of(ta);
    int at = start;
    while (at < end && size_t(row) < lines.text.size()) {
        SpanList fallback;
        const SpanList& list = RowSpans(ta, row, &fallback);
        int span_start = 0;
        for (size_t i = 0; i < list.size() && at < end; ++i) {
            const bool last = i + 1 == list.size();
            const bool has_break = last && lines.text[size_t(row)].ends_with(u'\n');
            // The break is added to the last span only: "ab\n" with bold 1 and plain 1 is visited
            // as bold 1 and plain 2. This keeps the piece lengths in step with text positions.
            const int span_end = span_start + list[i].length + (has_break ? 1 : 0);
            // Spans that end before the start column are passed over. Each visit covers at least
            // one character, so the position keeps moving on.
            if (column < span_end) {
                const int n = std::min(span_end - column, end - at);
                visit(list[i], n);
                at += n;
                column += n;
            }
            span_start = span_end;
        }
        ++row;
        column = 0;
    }
}

std::vector<FormatRecord> Runs(DBHandle ta, int from, int to, int version) {
    std::vector<FormatRecord> runs;
    int at = from;
    EachPiece(ta, from, to, [&](const uiTextSpan& span, int n) {
        FormatRecord r = RecordOf(span, version);
        if (!runs.empty()) {
            FormatRecord& before = runs.back();
            // Takes over start and length from the run before, so that the byte comparison can
            // only differ in the format. Equal formats then extend that run, also across line
            // breaks.
            r.start = before.start;
            r.length = before.length;
            if (std::memcmp(&r, &before, sizeof r) == 0) {
                before.length += n;
                at += n;
                return;
            }
        }
        r.start = at;
        r.length = n;
        runs.push_back(r);
        at += n;
    });
    // An empty range still gives one record, with mask 0 for "nothing known". Common depends on
    // this when it takes the front.
    if (runs.empty()) {
        runs.push_back(FormatRecord{version, from, to - from, 0, 0, -1, -1, {}});
    }
    return runs;
}

// The format all pieces share: a field keeps its mask bit only while every piece agrees.
FormatRecord Common(const std::vector<FormatRecord>& runs, int from, int to) {
    // Comparing each run with the first is enough to find any disagreement. For bold red next to
    // bold blue the foreground bit goes and its colour becomes -1, while the bold bit stays in
    // mask and effects.
    FormatRecord common = runs.front();
    for (const FormatRecord& r : runs) {
        if (r.foreground != common.foreground) {
            common.mask &= ~1;
        }
        if (r.background != common.background) {
            common.mask &= ~2;
        }
        for (int k = 0; k < 8; ++k) {
            if (((r.effects ^ common.effects) & (1 << k)) != 0) {
                common.mask &= ~(4 << k);
            }
            if (((r.effects ^ common.effects) & (0x10000 << k)) != 0 || r.values[k] != common.values[k]) {
                common.mask &= ~(0x10000 << k);
            }
        }
    }
    if ((common.mask & 1) == 0) {
        common.foreground = -1;
    }
    if ((common.mask & 2) == 0) {
        common.background = -1;
    }
    // Shifting the mask by 2 brings its style bits 2 to 9 onto effects bits 0 to 7; the user bits
    // already match. Effects without a mask bit are cleared, so no value of the first run passes
    // for a common one.
    common.effects &= (common.mask >> 2 & 0xFF) | (common.mask & kUserBits);
    for (int k = 0; k < 8; ++k) {
        if ((common.mask & (0x10000 << k)) == 0) {
            common.values[k] = 0;
        }
    }
    common.start = from;
    common.length = to - from;
    return common;
}

// The given fields of a record applied to a span; whether it changed.
bool ApplyTo(uiTextSpan& span, const FormatRecord& r) {
    // Fields without their mask bit stay untouched, while a colour of -1 with its bit set returns
    // the span to the base colour.
    const uiTextSpan before = span;
    if ((r.mask & 1) != 0) {
        span.fg = r.foreground;
    }
    if ((r.mask & 2) != 0) {
        span.bg = r.background;
    }
    for (int k = 0; k < 8; ++k) {
        if ((r.mask & (4 << k)) != 0) {
            span.style = (r.effects & (1 << k)) != 0 ? span.style | kFlagOf[k] : span.style & ~kFlagOf[k];
        }
        if (r.version == 2 && (r.mask & (0x10000 << k)) != 0) {
            const bool on = (r.effects & (0x10000 << k)) != 0;
            span.style = on ? span.style | (UI_SPAN_USER1 << k) : span.style & ~(UI_SPAN_USER1 << k);
            // A user bit switched off also resets its value to 0; a leftover value would keep
            // SameFormat from merging the span with its neighbours.
            span.user[k] = on ? r.values[k] : 0;
        }
    }
    return !SameFormat(before, span);
}

// Applies a record over its range (with force also when not Editable); 1 when some span changed.
int Apply(DBHandle ta, const FormatRecord& record, bool force) {
    if ((!force && Int(ta, kEditable) == 0) || !is_rich(ta)) {
        return 0;
    }
    int from = 0;
    int to = 0;
    RecordRange(ta, record, false, &from, &to);
    if (from >= to) {
        return 0;
    }
    Lines& lines = lines_of(ta);
    int first = 0;
    int column = 0;
    int last = 0;
    int end_column = 0;
    position_to_row_column(ta, from, &first, &column);
    position_to_row_column(ta, to, &last, &end_column);
    bool changed = false;
    for (int row = first; row <= last && size_t(row) < lines.styles.size(); ++row) {
        SpanList& list = lines.styles[size_t(row)];
        const int length = lines.lengths[size_t(row)];
        const int a = row == first ? column : 0;
        const int b = row == last ? end_column : length;
        // An empty line's only span is its line break's.
        if (length == 0) {
            // The range covers an empty line only if it goes on to a later row and so includes the
            // break. Its zero-length span then takes the format.
            if (row < last) {
                changed = ApplyTo(list.front(), record) || changed;
            }
            continue;
        }
        if (a >= b) {
            continue;
        }
        SpanList middle = Cut(list, a, b);
        for (uiTextSpan& span : middle) {
            // ApplyTo stands first so that it runs for every span; with changed in front, the
            // short circuit would skip all spans after the first change.
            changed = ApplyTo(span, record) || changed;
        }
        // All three parts are cut from the old list before it is replaced. Tidy then joins the
        // seams where the new format equals that of a neighbour.
        SpanList rebuilt = Cut(list, 0, a);
        Append(rebuilt, middle);
        Append(rebuilt, Cut(list, b, length));
        Tidy(rebuilt);
        list = std::move(rebuilt);
    }
    // A record that changes nothing ends here, without a new layout and without marking the values
    // stale.
    if (!changed) {
        return 0;
    }
    // Row widths are measured before the totals, scroll limits, caret and layout are brought up to
    // date, in the same order as in rich_text_changed.
    for (int row = first; row <= last; ++row) {
        measure_row(ta, row);
    }
    update_metrics(ta, true, first, last - first + 1);
    scroll_limits(ta);
    recompute_caret(ta);
    relayout(ta);
    Set(ta, k_ValueChanged, 3);
    return 1;
}

// Copies just the bytes of the record's version, so r.version has to be 1 or 2 and decides how
// much of out is written.
void Hand(const FormatRecord& r, void* out) {
    std::memcpy(out, &r, kRecordSize[r.version]);
}

FormatRecord Clean(FormatRecord r) {
    if (r.version == 1) {
        r.mask &= ~kUserBits;
        r.effects &= ~kUserBits;
    }
    return r;
}

} // namespace spans

// Every operation takes the record first and reads its further arguments only in its own case, so
// their order is fixed. The result is -1 for a bad record, argument or operation, 0 for an
// answered question, and 1 or 0 for a change made or not.
int format_operation(DBHandle ta, int operation, ui_krn_args* args) {
    auto* record = static_cast<FormatRecord*>(args->next_pointer());
    if (!GoodVersion(record)) {
        return -1;
    }
    const int version = record->version;
    switch (operation) {
    case 2290: { // get_selection_format
        // Start and length of -1 choose the selection, whatever range the caller's record holds.
        // The answer, with the range used, overwrites that record.
        FormatRecord whole{version, -1, -1, 0, 0, -1, -1, {}};
        int from = 0;
        int to = 0;
        RecordRange(ta, whole, true, &from, &to);
        const FormatRecord common =
            is_rich(ta) ? Common(Runs(ta, from, to, version), from, to) : FormatRecord{version, from, to - from, 0, 0, -1, -1, {}};
        Hand(Clean(common), record);
        return 0;
    }
    case 2291: { // set_selection_format
        FormatRecord given{};
        // Only the bytes of the version are read; the rest of given stays zero.
        std::memcpy(&given, record, kRecordSize[version]);
        given = Clean(given);
        given.start = -1;
        given.length = -1;
        return Apply(ta, given, false);
    }
    case 2292: { // get_text_format
        auto* count = static_cast<int32_t*>(args->next_pointer());
        auto** out = static_cast<void**>(args->next_pointer());
        if (count == nullptr || out == nullptr) {
            return -1;
        }
        int from = 0;
        int to = 0;
        RecordRange(ta, *record, true, &from, &to);
        record->start = from;
        record->length = to - from;
        const std::vector<FormatRecord> runs =
            is_rich(ta) ? Runs(ta, from, to, version)
                        : std::vector<FormatRecord>{FormatRecord{version, from, to - from, 0, 0, -1, -1, {}}};
        // The records lie packed at the version's size, 28 bytes apart for version 1. The buffer
        // comes from getmem and is not freed here; it passes to the caller through out.
        auto* bytes = static_cast<char*>(getmem(int32_t(runs.size() * kRecordSize[version])));
        for (size_t i = 0; i < runs.size(); ++i) {
            Hand(Clean(runs[i]), bytes + i * kRecordSize[version]);
        }
        *out = bytes;
        *count = int32_t(runs.size());
        return 0;
    }
    case 2293: { // set_text_format
        const int count = args->next_int();
        const auto* runs = static_cast<const char*>(args->next_pointer());
        if (count < 1 || runs == nullptr) {
            return -1;
        }
        const int length = text_length(ta);
        int at = record->start == -1 ? Int(ta, k_CaretPos) : std::clamp(record->start, 0, length);
        int result = 0;
        // The runs are laid end to end and their own starts are ignored: from position 3, lengths
        // 2 and 4 cover 3 to 5 and 5 to 9. A negative length reaches to the end of the text, where
        // the loop stops even if runs remain.
        for (int k = 0; k < count && at < length; ++k) {
            FormatRecord run{};
            std::memcpy(&run, runs + size_t(k) * kRecordSize[version], kRecordSize[version]);
            // The version of the leading record holds for all runs, since it also set the distance
            // between them.
            run.version = version;
            run = Clean(run);
            const int n = run.length < 0 ? length - at : std::min(run.length, length - at);
            run.start = at;
            run.length = n;
            // Forced, so it works without Editable, unlike set_selection_format. One changed run
            // is enough for a result of 1.
            result = Apply(ta, run, true) != 0 ? 1 : result;
            at += n;
        }
        return result;
    }
    default:
        return -1;
    }
}

} // namespace textarea
