// DrawTextW over the text calls: alignment, single lines, LF and CR LF breaks, word breaks at spaces,
// tab expansion (every eight average widths), rectangle calculation, clipping and '&' prefixes,
// underlined one pixel below the baseline. Text keeps the order it is given in; ellipses are not
// drawn.
#include "platform/win/gdi.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace plat::win {

namespace {

struct Line {
    std::u16string text;
    int underline = -1; // index of the prefixed character in `text`
};

// `tab` is the distance between tab stops in pixels. DrawTextW keeps it at 1 or more, because
// measure and draw_run divide by it.
struct Layout {
    Hdc dc;
    bool tabs;
    int tab;
};

int measure(const Layout& l, std::u16string_view s) {
    int w = 0;
    size_t start = 0;
    // The loop runs one step past the end so that the text after the last tab is measured by the
    // same code as the pieces before it.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !(l.tabs && s[i] == u'\t'))
            continue;
        Size size;
        GetTextExtentPoint32W(l.dc, s.data() + start, static_cast<int>(i - start), &size);
        w += size.cx;
        // A tab goes to the next stop strictly beyond `w`: with stops every 56 pixels, a width of
        // 60 becomes 112, and so does a width of exactly 56.
        if (i < s.size())
            w = (w / l.tab + 1) * l.tab;
        start = i + 1;
    }
    return w;
}

// Splits and advances by the same rule as measure, so the pieces land where the alignment code
// expects them; a change to one must be made in both. Tab stops count from `x`, the start of the
// line, not from the edge of the rectangle.
void draw_run(const Layout& l, int x, int y, std::u16string_view s, const Rect* clip) {
    int w = 0;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !(l.tabs && s[i] == u'\t'))
            continue;
        ExtTextOutW(l.dc, x + w, y, clip ? ETO_CLIPPED : 0, clip, s.data() + start,
                    static_cast<Uint>(i - start), nullptr);
        w += measure(l, s.substr(start, i - start));
        if (i < s.size())
            w = (w / l.tab + 1) * l.tab;
        start = i + 1;
    }
}

// Removes '&' prefixes: "&&" stands for '&', and the first other prefixed character is underlined.
std::u16string strip_prefixes(std::u16string_view in, int& underline) {
    std::u16string out;
    underline = -1;
    for (size_t i = 0; i < in.size(); ++i) {
        // A '&' at the very end has nothing to prefix and stays as text.
        if (in[i] == u'&' && i + 1 < in.size()) {
            ++i;
            // The size before the append is the index the character will have once stripped:
            // "a&&b&c" becomes "a&bc" with underline 3.
            if (in[i] != u'&' && underline < 0)
                underline = static_cast<int>(out.size());
        }
        out += in[i];
    }
    return out;
}

// The views point into `text`, which must outlive them. Empty text gives one empty paragraph, and
// a closing break adds one: "a\n" gives "a" and "", so the blank last line counts towards the
// height.
std::vector<std::u16string_view> paragraphs(std::u16string_view text, bool single) {
    if (single)
        return {text};
    std::vector<std::u16string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            continue;
        out.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return out;
}

// Breaks a paragraph at spaces so that each line fits `width`; a word longer than that stands alone.
void break_words(const Layout& l, const std::u16string& para, int underline, int width,
                 std::vector<Line>& out) {
    size_t start = 0;
    // The `<=` lets an empty paragraph through once, so that a blank line in the text still takes
    // up a line.
    while (start <= para.size()) {
        size_t end = start;
        size_t best = std::u16string::npos;
        while (end <= para.size()) {
            // Each round tries the line with one more word. At 10 pixels a character and a width
            // of 50, "aa bb cc" accepts "aa" (20) and "aa bb" (50), refuses the whole (80), and
            // goes on from "cc".
            const size_t next = std::min(para.find(u' ', end), para.size());
            if (measure(l, std::u16string_view(para).substr(start, next - start)) > width &&
                best != std::u16string::npos)
                break;
            best = next;
            if (next == para.size())
                break;
            end = next + 1;
        }
        Line line;
        line.text = para.substr(start, best - start);
        if (underline >= static_cast<int>(start) && underline < static_cast<int>(best))
            line.underline = underline - static_cast<int>(start);
        out.push_back(line);
        if (best >= para.size())
            break;
        start = best;
        // The spaces at a break belong to neither line, so the next one starts with a word.
        while (start < para.size() && para[start] == u' ')
            ++start;
    }
}

} // namespace

// Lays out all lines first, then measures or draws them. A negative length means the text ends in
// a 0. Returns 0 when the text, the rectangle or the font's metrics are missing.
int DrawTextW(Hdc hdc, const char16_t* text, int length, Rect* rect, Uint format) {
    if (!text || !rect)
        return 0;
    const std::u16string_view all(text, length < 0 ? std::char_traits<char16_t>::length(text)
                                                   : static_cast<size_t>(length));
    TextMetricW tm;
    if (!GetTextMetricsW(hdc, &tm))
        return 0;
    const Layout l{hdc, (format & DT_EXPANDTABS) != 0, std::max(1, 8 * tm.tmAveCharWidth)};
    const bool single = format & DT_SINGLELINE;
    const bool prefixes = !(format & DT_NOPREFIX);
    std::vector<Line> lines;
    for (std::u16string_view para : paragraphs(all, single)) {
        int underline = -1;
        const std::u16string plain = prefixes ? strip_prefixes(para, underline) : std::u16string(para);
        // DT_SINGLELINE wins over DT_WORDBREAK.
        if ((format & DT_WORDBREAK) && !single) {
            break_words(l, plain, underline, rect->right - rect->left, lines);
        } else {
            lines.push_back({plain, underline});
        }
    }
    const int height = tm.tmHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, measure(l, line.text));
    // Measuring ends here, before anything is drawn or the context is changed. The left and top
    // edges stay; the right edge can move outwards when a single word is wider than the rectangle
    // that came in.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    // Vertical placement is for single lines only. In a rectangle from 10 to 50 with a text height
    // of 20, centring gives y = 10 + (40 - 20) / 2 = 20, and the function returns 20 - 10 + 20 =
    // 30.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - tm.tmHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - tm.tmHeight;
    const int first_y = y;
    // The positions below are top left corners, so the caller's alignment is set aside while
    // drawing and put back at the end.
    const Uint align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    const Rect* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (const Line& line : lines) {
        const int w = measure(l, line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        if (!(format & DT_PREFIXONLY))
            draw_run(l, x, y, line.text, clip);
        // Tested apart from the text, so DT_PREFIXONLY draws just the underlines.
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            const int ux =
                x + measure(l, std::u16string_view(line.text).substr(0, static_cast<size_t>(line.underline)));
            Size ch;
            GetTextExtentPoint32W(hdc, line.text.data() + line.underline, 1, &ch);
            const Hbrush pen = CreateSolidBrush(GetTextColor(hdc));
            const Hgdiobj old = SelectObject(hdc, pen);
            PatBlt(hdc, ux, y + tm.tmAscent + 1, ch.cx, 1, PATCOPY);
            // The old brush goes back first, so that the context does not hold the one being
            // deleted.
            SelectObject(hdc, old);
            DeleteObject(pen);
        }
        y += tm.tmHeight;
    }
    SetTextAlign(hdc, align);
    // The distance from the rectangle's top to the bottom of the last line, which includes the gap
    // that vertical alignment left above the text.
    return first_y - rect->top + height;
}

} // namespace plat::win
