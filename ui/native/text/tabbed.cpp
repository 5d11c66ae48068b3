// Tab columns of formatted text: where each column starts, how wide a line of columns is, and drawing
// the columns (cut with "..." to the room before the next one when a gap is asked for).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/layout_internal.h"
#include "ui/native/text/markup_internal.h"

#include <string>
#include <vector>

using namespace ui_richtext;

namespace {

// Cuts a text into lines at newlines and each line into columns at tabs, then measures or draws it
// column by column. Columns measures the pieces and asks Tabs where each one starts; ColumnStarts,
// drawing and the extent of formatted text go through it, so they share one set of placement
// rules. LineWidth then works out the width of the finished line. With UI_TEXT_GAP the tab value
// no longer places columns, and drawing uses it as the space to keep free before the next column.
std::vector<std::u16string> Split(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        // Empty pieces are kept, so a trailing separator gives an empty last piece and the result
        // has at least one element; LineWidth relies on that for its last column.
        pieces.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// Explicit stops win over the width, and a width of 0 without stops lets columns follow one
// another directly.
struct Tabs {
    int count;
    const int32_t* stops;
    int width; // pixels; negative: average character widths
    DBHandle font;
    DBHandle unit_font; // whose characters a negative width counts: the font the columns are drawn in

    int Unit() const { return width < 0 ? -width * CharWidth(unit_font) : width; }

    // Where column j starts when column j-1 ends at `previous_end`.
    int Start(int j, int previous_end) const {
        if (j == 0) {
            return 0;
        }
        if (count > 0 && stops != nullptr) {
            // Past the last stop, columns go on in steps of the width: stops 50 and 120 with width
            // 40 put columns 1, 2 and 3 at 50, 120 and 160.
            return j <= count ? stops[j - 1] : stops[count - 1] + (j - count) * width;
        }
        if (width > 0) {
            return j * width;
        }
        if (width < 0) {
            const int unit = Unit();
            // Goes to the next multiple beyond the previous end: with unit 56, an end of 60 gives
            // 112, and so does an end of exactly 56. The test keeps a unit of 0 out of the
            // division.
            return unit > 0 ? (previous_end / unit + 1) * unit : previous_end;
        }
        return previous_end;
    }
};

struct Column {
    std::u16string text;
    ui_text_size size;
    int start;
};

std::vector<Column> Columns(const std::u16string& line, const uiTextFormat* format, uint32_t flags,
                            const Tabs& tabs) {
    std::vector<Column> columns;
    int end = 0;
    int j = 0;
    for (const std::u16string& piece : Split(line, u'\t')) {
        ui_text_size size{0, 0};
        _ui_richtext_extent(piece.c_str(), format, flags, tabs.font, &size);
        // Needs the end of the column before, so the pieces have to be handled in order.
        const int start = tabs.Start(j, end);
        columns.push_back({piece, size, start});
        end = start + size.width;
        ++j;
    }
    return columns;
}

int LineWidth(const std::vector<Column>& columns, const Tabs& tabs, bool ends_with_tab) {
    const int n = int(columns.size());
    const Column& last = columns.back();
    const bool stops = tabs.count > 0 && tabs.stops != nullptr;
    if (tabs.width < 0 && !stops) {
        return ends_with_tab ? tabs.Start(n - 1, last.start + last.size.width) : last.start + last.size.width;
    }
    if (n == 1) {
        return last.size.width;
    }
    if (!stops) {
        return (n - 1) * tabs.width + last.size.width;
    }
    if (n <= tabs.count + 1) {
        const int start = tabs.stops[n - 2];
        const int width = start + last.size.width;
        // While another stop follows, the last column counts up to that stop at most: stops 50 and
        // 120, two columns and a last width of 100 give 120, not 150.
        return n - 1 < tabs.count ? std::min(width, tabs.stops[n - 1]) : width;
    }
    return tabs.stops[tabs.count - 1] + (n - tabs.count - 1) * tabs.width + last.size.width;
}

} // namespace

std::vector<int> ui_richtext::ColumnStarts(const std::u16string& line, const uiTextFormat* format, uint32_t flags,
                                           int tab_count, const int32_t* stops, int tab, DBHandle font) {
    const Tabs tabs{tab_count, stops, (flags & UI_TEXT_GAP) != 0 ? 0 : tab, font,
                    DrawnFont(line.c_str(), format, flags, font)};
    std::vector<int> starts;
    for (const Column& c : Columns(line, format, flags, tabs)) {
        starts.push_back(c.start);
    }
    return starts;
}

int _ui_richtext_tabbed_extent(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                               const int32_t* stops, int tab_width, DBHandle font, ui_text_size* size) {
    if (size == nullptr) {
        return -1;
    }
    *size = {0, 0};
    if (text == nullptr) {
        return -1;
    }
    if (TextIsPlain(text, format, flags)) {
        return _ui_text_extent_tabbed(text, flags, tab_count, stops, tab_width, PlainFont(format, flags, font), size);
    }
    const Tabs tabs{tab_count, stops, (flags & UI_TEXT_GAP) != 0 ? 0 : tab_width, font, font};
    for (const std::u16string& line : Split(text, u'\n')) {
        const std::vector<Column> columns = Columns(line, format, flags, tabs);
        int height = 0;
        for (const Column& c : columns) {
            height = std::max(height, c.size.height);
        }
        size->width = std::max(size->width, LineWidth(columns, tabs, !line.empty() && line.back() == u'\t'));
        size->height += height;
    }
    return 0;
}

// Takes x and y from rect and writes back the width alone. A column that fails does not stop the
// rest; the last failing status is returned.
int _ui_richtext_draw_tabbed(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                             const int32_t* stops, int tab, DBHandle font, uiRect* rect, int horizontal,
                             int vertical, const uiRect* area, uiGC* gc) {
    if (text == nullptr || rect == nullptr) {
        return -1;
    }
    const bool gap = (flags & UI_TEXT_GAP) != 0;
    const Tabs tabs{tab_count, stops, gap ? 0 : tab, font, DrawnFont(text, format, flags, font)};
    const bool leftwards = (flags & UI_TEXT_RTL) != 0;
    int result = 0;
    int y = rect->y;
    int widest = 0;
    for (const std::u16string& line : Split(text, u'\n')) {
        const std::vector<Column> columns = Columns(line, format, flags, tabs);
        int height = 0;
        for (size_t j = 0; j < columns.size(); ++j) {
            const Column& c = columns[j];
            std::u16string shown = c.text;
            if (gap && j + 1 < columns.size()) {
                // With starts 0 and 100 and a tab of 8 the room is 92, so a 95 pixel column is
                // cut. The last column has no neighbour and is left whole.
                const int room = columns[j + 1].start - c.start - tab;
                if (c.size.width > room) {
                    char16_t* cut = Truncate(c.text.c_str(), format, flags, font, room, true);
                    shown = cut != nullptr ? cut : u"";
                    freemem_and_clear(&cut);
                }
            }
            // Right to left, starts are subtracted from rect->x, so later columns lie further
            // left.
            uiRect cell{leftwards ? rect->x - c.start : rect->x + c.start, y, c.size.width, c.size.height};
            // The request points at `shown` and `cell`, so it must be used within this round of
            // the loop. The gap flag is removed because the cut is already made.
            const uiTextDrawRequest request{shown.c_str(), format, flags & ~UI_TEXT_GAP, font, &cell,
                                            horizontal, vertical, area, gc};
            const int drawn = _ui_richtext_draw_ex(&request);
            if (drawn != 0) {
                result = drawn;
            }
            height = std::max(height, c.size.height);
        }
        widest = std::max(widest, LineWidth(columns, tabs, !line.empty() && line.back() == u'\t'));
        y += height;
    }
    rect->width = widest;
    return result;
}
