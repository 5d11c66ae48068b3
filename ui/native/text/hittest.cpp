// Hit testing walks the segments of the line in visual order, then maps the visual index back into
// the logical text by mirroring it inside its right-to-left run and again inside a number range;
// carets go the other way.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/hittest.h"
#include "ui/native/text/layout_internal.h"
#include "ui/native/text/markup_internal.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace ui_richtext;

namespace {

// The right-to-left runs {start, end} and the ranges that keep their order {start, length} of a line.
struct Directions {
    std::vector<int32_t> runs;
    std::vector<int32_t> ranges;

    // Works on one line: the scan for its length stops at a newline or the terminator. The arrays
    // that the bidi calls hand back are copied into the vectors and freed here.
    Directions(const char16_t* text, const uiTextFormat* format, uint32_t flags) {
        int32_t* changes = nullptr;
        int32_t* kept = nullptr;
        int kept_count = 0;
        const int n = _ui_richtext_bidi_runs(text, format, flags, 1, &changes, &kept_count, &kept);
        int32_t length = 0;
        while (text[length] != 0 && text[length] != u'\n') {
            ++length;
        }
        int32_t* pairs = nullptr;
        // Text flagged UI_TEXT_VISUAL is already in visual order, so it gets no runs and
        // MirrorInRun leaves its indices alone; pairs then stays null and the assign copies
        // nothing.
        const int run_count = (flags & UI_TEXT_VISUAL) != 0 ? 0 : _ui_richtext_bidi_rtl_runs(changes, n, length, flags, &pairs);
        runs.assign(pairs, pairs + 2 * run_count);
        ranges.assign(kept, kept + 2 * kept_count);
        freemem_and_clear(&changes);
        freemem_and_clear(&kept);
        freemem_and_clear(&pairs);
        // A run is reversed piece by piece between tabs.
        std::vector<int32_t> pieces;
        // Run {0, 5} with a tab at index 2 becomes {0, 2} and {3, 5}; character 8 divides a run in
        // the same way. The run's end is tested before the character, and the empty piece between
        // two adjacent tabs is dropped.
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            int32_t start = runs[r];
            for (int32_t i = runs[r]; i <= runs[r + 1]; ++i) {
                if (i == runs[r + 1] || text[i] == u'\t' || text[i] == 8) {
                    if (i > start) {
                        pieces.push_back(start);
                        pieces.push_back(i);
                    }
                    start = i + 1;
                }
            }
        }
        runs = pieces;
    }

    // Mirrors the index inside its run (start < index <= end); false when it lies in none.
    bool MirrorInRun(int32_t* index, bool include_start = false) const {
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            // Run {2, 6} turns 3 into 5 and 6 into 2; the start, 2, is turned into 6 only with
            // include_start. Where one run ends at the start of the next, the shared index belongs
            // to the first, since the search stops at the first match.
            if ((include_start ? *index >= runs[r] : *index > runs[r]) && *index <= runs[r + 1]) {
                *index = runs[r] + runs[r + 1] - *index;
                return true;
            }
        }
        return false;
    }
    bool MirrorInRange(int32_t* index) const {
        for (size_t r = 0; r + 1 < ranges.size(); r += 2) {
            // Both edges are excluded, so a caret at either end of a number keeps its index. Start
            // 4 with length 3 turns 5 into 2 * 4 + 3 - 5 = 6 and leaves 4 and 7 as they are.
            if (*index > ranges[r] && *index < ranges[r] + ranges[r + 1]) {
                *index = 2 * ranges[r] + ranges[r + 1] - *index;
                return true;
            }
        }
        return false;
    }
};

// A line in visual order with the spans that go with it.
struct Visual {
    std::u16string text;
    uiTextFormat format{};
    uiTextHighlight highlight{};
    uiTextSpan* spans = nullptr;

    Visual(const char16_t* logical, const uiTextFormat* source, uint32_t flags) {
        format = source != nullptr ? *source : uiTextFormat{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
        highlight = format.highlight != nullptr ? *format.highlight : uiTextHighlight{};
        char16_t* out = nullptr;
        // A result of 1 means that a reordered copy was handed back. Otherwise the logical text is
        // used as it stands.
        if (_ui_richtext_bidi_reorder(logical, source, flags, &out, &spans) == 1) {
            text = out;
            freemem_and_clear(&out);
            if (spans != nullptr) {
                highlight.spans = spans;
            }
        } else {
            text = logical;
        }
        // Points into this object. A copy would refer to the other object's member and free the
        // same spans a second time, which is why copying is deleted.
        format.highlight = &highlight;
    }
    ~Visual() { _ui_richtext_free_spans(&spans); }
    Visual(const Visual&) = delete;
    Visual& operator=(const Visual&) = delete;
};

// An index outside the text is clamped, so a negative one gives 0 and one past the end the full
// width. UI_TEXT_VISUAL keeps the extent code from reordering the prefix by itself, the markup
// flags go because the markup has been read already, and UI_TEXT_MORE says that text follows the
// cut.
int PrefixWidth(const std::u16string& text, int32_t n, const uiTextFormat* format, uint32_t flags, DBHandle font) {
    n = std::clamp(n, 0, int32_t(text.size()));
    if (n == 0) {
        return 0;
    }
    const std::u16string prefix = text.substr(0, size_t(n));
    const uint32_t more = size_t(n) < text.size() ? UI_TEXT_MORE : 0;
    ui_text_size size{0, 0};
    _ui_richtext_extent(prefix.c_str(), format, (flags & ~(UI_RICH_RTF | UI_RICH_HTML)) | UI_TEXT_VISUAL | more, font,
                        &size);
    return size.width;
}

int CharWidth(const std::u16string& piece, const uiTextFormat& format, uint32_t flags, DBHandle font) {
    // Half of a surrogate pair has no width of its own; a whole pair arrives as a piece of two
    // units and is measured.
    if (piece.size() == 1 && IsHighSurrogate(piece[0])) {
        return 0;
    }
    return MeasurePlain(piece.c_str(), &format, flags, font).width;
}

bool HasTabBefore(const char16_t* text, int index) {
    for (int i = 0; i < index && text[i] != 0; ++i) {
        if (text[i] == u'\t') {
            return true;
        }
    }
    return false;
}

// Outlives the call because _ui_richtext_selection_ranges hands out a pointer to its data. Each
// call clears it first, even one that then returns 0.
std::vector<uiSelectionRange> selection;

// Positions are measured in the font the text is drawn in: a plain text of a style part in the part's
// font. Once chosen, the own-font flag keeps the measuring of pieces and prefixes in it.
void ChooseDrawnFont(const char16_t* text, const uiTextFormat* format, uint32_t* flags, DBHandle* font) {
    *font = DrawnFont(text, format, *flags, *font);
    *flags |= UI_RICH_OWN_FONT;
}

} // namespace

int _ui_richtext_index_at(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, int x) {
    ChooseDrawnFont(text, format, &flags, &font);
    if (text == nullptr) {
        return 0;
    }
    const RichLine line(text, ct_wcslen(text), format, flags & ~(UI_RICH_RTF | UI_RICH_HTML), font, nullptr, 0);
    const uiTextFormat& work = line.format();
    int32_t index = 0;
    bool found = false;
    for (int i = 0; i < line.count() && !found; ++i) {
        const uiTextSegment& s = line.segments()[i];
        const int width = line.sizes()[size_t(i)].width;
        const int length = _ui_richtext_segment_length(&s, &work);
        // Segments that end left of x are passed over whole. The last one takes whatever x
        // remains, so a position past the line's end falls after its last character in visual
        // order.
        if (x >= width && i + 1 < line.count()) {
            x -= width;
            index += length;
            continue;
        }
        found = true;
        if (s.kind == UI_SEGMENT_IMAGE || s.kind == UI_SEGMENT_LINK) {
            // An image or a link is hit as a unit: with width 10, x = 4 gives the index before it
            // and x = 5 the one after it.
            index += 2 * x >= width ? length : 0;
            break;
        }
        const std::u16string shown = _ui_richtext_segment_text(&s, &work);
        const DBHandle span_font = SegmentFont(font, s, true);
        for (size_t c = 0; c < shown.size();) {
            const size_t n = c + 1 < shown.size() && IsHighSurrogate(shown[c]) && IsLowSurrogate(shown[c + 1]) ? 2 : 1;
            const int w = CharWidth(shown.substr(c, n), work, UI_TEXT_MORE, span_font);
            if (x < w) {
                // The nearer edge wins: for a width of 7, x = 3 stays before the character and x =
                // 4 goes after it. A negative x fails this test and gives the front of the line.
                index += 2 * x >= w ? int32_t(n) : 0;
                break;
            }
            x -= w;
            index += int32_t(n);
            c += n;
        }
    }
    if ((flags & UI_TEXT_VISUAL) == 0) {
        const Directions directions(text, format, flags);
        // Visual to logical: first the run, then the range inside it. With run {0, 8} and a range
        // of length 3 starting at 3, visual index 3 becomes 5 in the run and 4 in the range, the
        // place after the first digit. The run's start is included because its left edge is the
        // run's logical end.
        if (directions.MirrorInRun(&index, true)) {
            directions.MirrorInRange(&index);
        }
    }
    return index;
}

int _ui_richtext_index_to_x(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                            int index) {
    ChooseDrawnFont(text, format, &flags, &font);
    if (text == nullptr) {
        return 0;
    }
    const std::u16string logical(text);
    const Directions directions(text, format, flags);
    int32_t at = index;
    // Logical to visual takes the opposite order, range before run: with run {0, 8} and range {3,
    // 3}, index 4 becomes 5 and then 3.
    const bool ranged = directions.MirrorInRange(&at);
    if (at <= 0) {
        // When a run opens the line, the line's start is that run's right edge, so the caret
        // stands after the whole run. A whole run holds the same characters in either order, so
        // the logical text can be measured.
        if (!directions.runs.empty() && directions.runs[0] == 0) {
            return PrefixWidth(logical, directions.runs[1], format, flags, font);
        }
        return 0;
    }
    // MirrorInRun must stand first: it changes the index, and with ranged in front the || would
    // skip it for an index inside a number.
    if (directions.MirrorInRun(&at) || ranged) {
        const Visual visual(text, format, flags);
        return PrefixWidth(visual.text, at, &visual.format, flags, font);
    }
    return PrefixWidth(logical, at, format, flags, font);
}

int _ui_richtext_index_at_tabbed(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                                 const int32_t* stops, int tab_width, DBHandle font, int x) {
    ChooseDrawnFont(text, format, &flags, &font);
    if (text == nullptr) {
        return 0;
    }
    const std::u16string line(text);
    if (line.find(u'\t') == std::u16string::npos) {
        return _ui_richtext_index_at(text, format, flags, font, x);
    }
    const std::vector<int> starts = ColumnStarts(line, format, flags, tab_count, stops, tab_width, font);
    size_t column = 0;
    while (column + 1 < starts.size() && x >= starts[column + 1]) {
        ++column;
    }
    int32_t before = 0;
    size_t position = 0;
    // Counts the characters of the columns before, and one more for each tab: for ab, a tab and
    // cde, column 1 gives 3 for both before and position.
    for (size_t j = 0; j < column; ++j) {
        const size_t tab = line.find(u'\t', position);
        before += int32_t(tab - position) + 1;
        position = tab + 1;
    }
    const size_t end = line.find(u'\t', position);
    const std::u16string piece = line.substr(position, end == std::u16string::npos ? std::u16string::npos : end - position);
    return before + _ui_richtext_index_at(piece.c_str(), format, flags, font, x - starts[column]);
}

int _ui_richtext_index_to_x_tabbed(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                                   const int32_t* stops, int tab_width, DBHandle font, int index) {
    ChooseDrawnFont(text, format, &flags, &font);
    if (text == nullptr) {
        return 0;
    }
    if (!HasTabBefore(text, index)) {
        return _ui_richtext_index_to_x(text, format, flags, font, index);
    }
    // Mirrored as without tabs; a run ends at a tab, so the columns stay where they are.
    const Directions directions(text, format, flags);
    int32_t at = index;
    const bool ranged = directions.MirrorInRange(&at);
    ui_text_size size{0, 0};
    // MirrorInRun comes first for its effect on the index, as in _ui_richtext_index_to_x.
    if (directions.MirrorInRun(&at) || ranged) {
        const Visual visual(text, format, flags);
        const std::u16string prefix = visual.text.substr(0, size_t(std::clamp(at, 0, int32_t(visual.text.size()))));
        _ui_richtext_tabbed_extent(prefix.c_str(), &visual.format, flags | UI_TEXT_VISUAL, tab_count, stops,
                                   tab_width, font, &size);
        return size.width;
    }
    const std::u16string prefix = std::u16string(text).substr(0, size_t(std::max(index, 0)));
    _ui_richtext_tabbed_extent(prefix.c_str(), format, flags, tab_count, stops, tab_width, font, &size);
    return size.width;
}

int _ui_richtext_selection_ranges(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                                  const int32_t* stops, int tab_width, DBHandle font, int from, int to,
                                  const uiSelectionRange** out) {
    ChooseDrawnFont(text, format, &flags, &font);
    selection.clear();
    if (out != nullptr) {
        *out = nullptr;
    }
    if (text == nullptr || from == to) {
        return 0;
    }
    const std::u16string logical(text);
    const int32_t length = int32_t(ct_wcslen(text));
    // The ends may come in either order and lie outside the text; from here on low <= high, both
    // within 0 to length.
    int32_t low = std::clamp(std::min(from, to), 0, length);
    int32_t high = std::clamp(std::max(from, to), 0, length);
    const Directions directions(text, format, flags);
    const Visual visual(text, format, flags);
    auto width = [&](const std::u16string& line, const uiTextFormat* line_format, int32_t n) {
        n = std::clamp(n, 0, int32_t(line.size()));
        if (line.find(u'\t') >= size_t(n)) {
            return PrefixWidth(line, n, line_format, flags, font);
        }
        const std::u16string prefix = line.substr(0, size_t(n));
        ui_text_size size{0, 0};
        _ui_richtext_tabbed_extent(prefix.c_str(), line_format, flags | UI_TEXT_VISUAL, tab_count, stops, tab_width,
                                   font, &size);
        return size.width;
    };
    // Outside the runs the logical and the visual order agree; inside a run an index is mirrored into
    // the reversed run, inside a number range first back into the range's own order. Mirroring the
    // run's start (or the range's end) gives its far edge, which a caret inside never reaches.
    auto outside_x = [&](int32_t i) { return width(logical, format, i); };
    auto run_x = [&](int32_t i, int32_t run_start, int32_t run_end) {
        return width(visual.text, &visual.format, run_start + run_end - i);
    };
    auto range_x = [&](int32_t i, int32_t range_start, int32_t range_end, int32_t run_start, int32_t run_end) {
        return run_x(range_start + range_end - i, run_start, run_end);
    };
    struct Span {
        int32_t start = 0;
        int32_t end = 0;
        bool found = false;
    };
    // Strict at both ends: an index on an edge counts as outside, where the logical prefix gives
    // the position. The flag says whether the second number of a pair is a length or an end.
    auto containing = [](const std::vector<int32_t>& pairs, bool lengths, int32_t index) {
        for (size_t r = 0; r + 1 < pairs.size(); r += 2) {
            const int32_t end = lengths ? pairs[r] + pairs[r + 1] : pairs[r + 1];
            if (index > pairs[r] && index < end) {
                return Span{pairs[r], end, true};
            }
        }
        return Span{};
    };
    auto run_of = [&](int32_t index) { return containing(directions.runs, false, index); };
    auto range_of = [&](int32_t index) { return containing(directions.ranges, true, index); };
    std::vector<std::pair<int, int>> intervals;
    // Inside a run the later index lies further left, so the two ends are put in order here.
    auto add = [&](int a, int b) { intervals.emplace_back(std::min(a, b), std::max(a, b)); };

    // The pieces of the number ranges that hold an end, then of the runs that hold one, then the
    // stretch between them, which covers any whole runs in one piece.
    const Span low_range = range_of(low);
    const Span high_range = range_of(high);
    if (low_range.found) {
        const Span run = run_of(low);
        // With both ends in one number the piece runs to high, and low = high then makes the later
        // steps fall away. Run {0, 8}, range {3, 3}, selection 4 to 5: the edges map to visual
        // prefixes of 3 and 4 characters, which is the second digit alone.
        const int32_t end = high_range.found && high_range.start == low_range.start ? high : low_range.end;
        add(range_x(low, low_range.start, low_range.end, run.start, run.end),
            range_x(end, low_range.start, low_range.end, run.start, run.end));
        low = end;
    }
    if (high_range.found && low < high) {
        const Span run = run_of(high);
        add(range_x(high_range.start, high_range.start, high_range.end, run.start, run.end),
            range_x(high, high_range.start, high_range.end, run.start, run.end));
        high = high_range.start;
    }
    const Span low_run = run_of(low);
    const Span high_run = run_of(high);
    if (low_run.found && low < high) {
        // Run {2, 6} and selection 4 to 8: this adds visual 2 to 4 and moves low to 6, and the
        // last step adds 6 to 8. One logical selection so becomes two separate stretches.
        const int32_t end = high_run.found && high_run.start == low_run.start ? high : low_run.end;
        add(run_x(low, low_run.start, low_run.end), run_x(end, low_run.start, low_run.end));
        low = end;
    }
    if (high_run.found && low < high) {
        add(run_x(high_run.start, high_run.start, high_run.end), run_x(high, high_run.start, high_run.end));
        high = high_run.start;
    }
    if (low < high) {
        add(outside_x(low), outside_x(high));
    }

    // The merging below looks at the last range only, so the intervals must come from left to
    // right.
    std::sort(intervals.begin(), intervals.end());
    for (const auto& [left, right] : intervals) {
        // Touching intervals are joined too: 0 to 5 and 5 to 9 give one range of width 9. The max
        // keeps an interval that lies inside the last range from shortening it.
        if (!selection.empty() && left <= selection.back().x + selection.back().width) {
            uiSelectionRange& last = selection.back();
            last.width = std::max(last.width, right - last.x);
        } else {
            selection.push_back({left, right - left});
        }
    }
    int count = int(selection.size());
    if (count > 0 && selection.back().width == 0) {
        --count;
    }
    if (out != nullptr) {
        *out = selection.data();
    }
    return count;
}
