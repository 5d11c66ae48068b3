// Measuring text from the per-font cache of advances and overhangs (sixteenths of a pixel), filled on
// demand through the text driver, so that a character reaches the window system once per font.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/text_origin.h"
#include "coretools/unicode/entry_points.h"
#include "platform/win/gdi.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/text/font_cache.h"
#include "ui/graphics/text/font_driver.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/graphics/text/text_internal.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace plat::win;

namespace {

// Measuring walks the text once, adding advance minus overhang plus pair kerning in sixteenths of
// a pixel, and rounds down to pixels at the end of a line. The metrics come from the font's cache
// record; an entry still holding this marker is filled through the driver row that drawing uses
// too. Tabbed measuring and the ellipsis cut build on the same steps, so their widths agree with
// the plain one. Kerning pairs are verified when first met, which can shrink the pair table during
// a measurement.
constexpr uint16_t kUnmeasured = 0xFFFF;

// These characters get width 0 without asking the driver: the controls from 0x07 to 0x0D, Hebrew
// points, and the direction marks and embeddings. Tab is among them, so plain measuring gives a
// tab no width.
bool ZeroWidth(uint32_t c) {
    return (c >= 0x07 && c <= 0x0D) || _ui_text_is_hebrew_point(c) || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E);
}

// The table must be sorted by first and then second character; otherwise the binary search misses
// pairs. Null means the pair has no kerning.
const ui_kerning_pair* FindPair(const ui_kerning_pair* pairs, int count, uint32_t first, uint32_t second) {
    const ui_kerning_pair* end = pairs + count;
    const ui_kerning_pair* at =
        std::lower_bound(pairs, end, std::pair{first, second},
                         [](const ui_kerning_pair& p, const std::pair<uint32_t, uint32_t>& k) {
                             return p.first != k.first ? p.first < k.first : p.second < k.second;
                         });
    return at != end && at->first == first && at->second == second ? at : nullptr;
}

// Tells the driver whether the font itself covers the character or the system has to substitute
// another font. Ranges must be sorted by first character.
bool InRanges(DBHandle font, ui_font_cache* cache, uint32_t c) {
    const ui_unicode_range* ranges = nullptr;
    const int n = _ui_font_cached_unicode_ranges(font, cache, &ranges);
    const ui_unicode_range* end = ranges + n;
    const ui_unicode_range* at =
        std::upper_bound(ranges, end, c, [](uint32_t v, const ui_unicode_range& r) { return v < r.first; });
    return at != ranges && c <= at[-1].last;
}

// Converts a single unit. ASCII is returned as it is, and so is a unit that fails to convert or
// converts to 0.
uint32_t FromLegacy(uint32_t c) {
    if (c <= 127) {
        return c;
    }
    char16_t in = char16_t(c);
    char16_t out[4] = {};
    int32_t length = 0;
    if (btk_wcs_from_legacy(out, 4, &length, &in, 1) != 0 || length < 1 || out[0] == 0) {
        return c;
    }
    return out[0];
}

// The cached advance and overhang of one character, measured on first need.
struct Metrics {
    uint16_t advance = 0;
    uint16_t overhang = 0;
};

} // namespace

bool _ui_text_unicode_mode() {
    return _ui_get_display_type() == 17 || btk_unicode_enabled();
}

bool _ui_text_is_hebrew_point(uint32_t c) {
    // The gaps in these ranges are deliberate to keep: 0x05BE, 0x05C0, 0x05C3 and 0x05C6 are
    // Hebrew punctuation, which takes up space.
    return (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4 ||
           c == 0x05C5 || c == 0x05C7;
}

// The metrics of c from the font's tables (filling the entry first). A pair outside the 16-bit range
// goes through the entries of character 0, which are never kept.
void _ui_text_char_metrics(DBHandle font, ui_font_cache* cache, uint32_t c, uint16_t* advance,
                           uint16_t* overhang) {
    uint16_t* a = nullptr;
    uint16_t* o = nullptr;
    if (c > 0xFFFF) {
        // The entry is marked before the call so that a driver which writes nothing yields 0, and
        // again afterwards so that character 0 does not inherit this width. A character above
        // 0xFFFF is therefore measured anew at each request.
        cache->advances[0] = cache->overhangs[0] = kUnmeasured;
        _ui_text_driver().char_metrics(c, font, 0, 1, &cache->advances[0], &cache->overhangs[0]);
        *advance = cache->advances[0] == kUnmeasured ? 0 : cache->advances[0];
        *overhang = cache->overhangs[0] == kUnmeasured ? 0 : cache->overhangs[0];
        cache->advances[0] = cache->overhangs[0] = kUnmeasured;
        return;
    }
    // Half a surrogate pair on its own has no width. Complete pairs were combined by the caller
    // and took the branch above.
    if (c >= 0xD800 && c <= 0xDFFF) {
        *advance = *overhang = 0;
        return;
    }
    if (c <= 255) {
        a = &cache->advances[c];
        o = &cache->overhangs[c];
    } else {
        // The font cache's wide_advances and wide_overhangs tables, made together on the first
        // character above 255.
        auto* wide_advances = ui_font_cache_get<uint16_t>(cache, UI_CACHE_WIDE_ADVANCES);
        if (wide_advances == nullptr) {
            // The advance table starts out unmeasured and the overhang table at 0. They are
            // indexed directly by the 16-bit character, so one allocation of each serves the font
            // from then on.
            wide_advances = _ui_font_new_table(kUnmeasured);
            ui_font_cache_set(cache, UI_CACHE_WIDE_ADVANCES, wide_advances);
            ui_font_cache_set(cache, UI_CACHE_WIDE_OVERHANGS, _ui_font_new_table(0));
        }
        auto* wide_overhangs = ui_font_cache_get<uint16_t>(cache, UI_CACHE_WIDE_OVERHANGS);
        a = &wide_advances[c];
        o = &wide_overhangs[c];
    }
    // The advance alone tells whether an entry is filled; the overhang is never consulted for
    // that.
    if (*a == kUnmeasured) {
        if (ZeroWidth(c)) {
            *a = 0;
            *o = 0;
        } else {
            ui_kerning_pair* pairs = nullptr;
            const int n = _ui_font_cached_kerning_pairs(font, cache, &pairs);
            // The driver may measure the character doubled, and the kerning of a character with
            // itself would then be part of that width, so it is passed along.
            const ui_kerning_pair* same = FindPair(pairs, n, c, c);
            _ui_text_driver().char_metrics(c, font, same != nullptr ? same->amount : 0,
                                           InRanges(font, cache, c) ? 1 : 0, a, o);
        }
    }
    *advance = *a;
    *overhang = *o;
}

// Width is that of the widest line, height the number of lines times the font's line height. Null
// text counts as empty, which still has one line; a font without a cache record gives 0 by 0. A
// negative length means the whole string.
int _ui_text_extent(const char16_t* text, int32_t length, uint32_t flags, DBHandle font, ui_text_size* out) {
    *out = {0, 0};
    const bool unicode = _ui_text_unicode_mode();
    text = text != nullptr ? text_origin_strip(text) : u"";
    std::u16string prefix;
    // A length that reaches the terminator (the usual call with a string's size) needs no copy.
    if (length != UI_TEXT_TO_END && length >= 0 &&
        std::char_traits<char16_t>::find(text, size_t(length), u'\0') == nullptr && text[length] != 0) {
        // The loop below stops at the terminator, so a true prefix needs a terminated copy.
        prefix.assign(text, size_t(length));
        text = prefix.c_str();
    }
    // One look-up of the font's record serves the whole string.
    ui_font_cache* cache = _ui_font_cache(font);
    if (cache == nullptr) {
        return 0;
    }
    ui_font_metrics metrics{};
    _ui_font_cached_metrics(font, cache, &metrics);
    ui_kerning_pair* pairs = nullptr;
    int pair_count = _ui_font_cached_kerning_pairs(font, cache, &pairs);
    const ui_unicode_range* ranges = nullptr;
    _ui_font_cached_unicode_ranges(font, cache, &ranges);
    if (flags & UI_TEXT_MNEMONIC) {
        // The marker ampersands take no space on screen, so they are removed before anything is
        // added up.
        text = _ui_text_strip_mnemonic(text, UI_TEXT_TO_END, nullptr, nullptr);
    }
    int lines = 1;
    int widest = 0;
    int32_t total = 0; // sixteenths
    uint32_t previous = 0;
    uint16_t previous_advance = 0, previous_overhang = 0;
    uint16_t last_overhang = 0;
    bool line_has_text = false;
    auto end_line = [&]() {
        // Characters were added without their overhang, because the next one may move under it.
        // The last one has no successor, so its overhang returns, unless the caller says more text
        // follows. Two characters of advance 160 and overhang 16 make 288 + 16 = 304, or 19
        // pixels; with the flag it is 288, or 18.
        if (!(flags & UI_TEXT_MORE) && line_has_text && total > 0) {
            total += last_overhang;
        }
        const int width = total >> 4; // towards minus infinity
        widest = std::max(widest, width);
        total = 0;
        // Forgetting the previous character prevents kerning across a line break.
        previous = 0;
        line_has_text = false;
        last_overhang = 0;
    };
    for (const char16_t* p = text; *p != 0; ++p) {
        uint32_t c = *p;
        if (c == u'\n') {
            end_line();
            ++lines;
            continue;
        }
        if (!unicode) {
            c = FromLegacy(c);
        }
        if (unicode && c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            // Combines a surrogate pair into one character: 0xD83D 0xDE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600. Looking at p[1] is within bounds, since at worst it is the
            // terminator.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
        }
        uint16_t advance = 0, overhang = 0;
        // Most characters of a label are below 256 and measured already: read them straight.
        if (c <= 255 && cache->advances[c] != kUnmeasured) {
            advance = cache->advances[c];
            overhang = cache->overhangs[c];
        } else {
            _ui_text_char_metrics(font, cache, c, &advance, &overhang);
        }
        total += int32_t(advance) - int32_t(overhang);
        line_has_text = true;
        last_overhang = overhang;
        if (previous != 0 && c != 0 && c <= 0xFFFF && pair_count > 0) {
            const ui_kerning_pair* pair = FindPair(pairs, pair_count, previous, c);
            if (pair != nullptr) {
                if (pair->checked) {
                    total += pair->amount;
                } else {
                    auto* editable = const_cast<ui_kerning_pair*>(pair);
                    // The width the pair should have if the table's amount holds. With an amount
                    // of -16 and two advances of 160 without overhang this is 304 sixteenths, or
                    // 19 pixels. The check compares on first use; a zero result discards the pair.
                    const int measured = pair->amount + advance + previous_advance - previous_overhang;
                    if (_ui_font_pair_kerning(font, editable, measured) != 0) {
                        // The amount is read again because the check receives the entry to edit
                        // and may have changed it.
                        total += editable->amount;
                    } else {
                        _ui_font_drop_kerning_pair(font, editable);
                        // Dropping a pair changes the table, so pointer and count must be fetched
                        // again before the next search.
                        pair_count = _ui_font_cached_kerning_pairs(font, cache, &pairs);
                    }
                }
            }
        }
        // Characters above 0xFFFF take no part in kerning; 0 marks that there is no left partner.
        previous = c > 0xFFFF ? 0 : c;
        previous_advance = advance;
        previous_overhang = overhang;
        if (c > 0xFFFF) {
            ++p; // the low surrogate was measured with its pair
        }
    }
    // The last line has no newline to close it. A text ending in a newline therefore counts one
    // more, empty line.
    end_line();
    out->width = widest;
    out->height = lines * metrics.line_height;
    return 0;
}

int _ui_text_width(const char16_t* text, int32_t length, uint32_t flags, DBHandle font) {
    ui_text_size size{};
    return _ui_text_extent(text, length, flags, font, &size) == 0 ? size.width : -1;
}

// Lines are measured separately: the width is the largest of them, the height their sum. The
// starts of columns follow the rules of _ui_text_tab_offsets, so changes to either must be made in
// both.
int _ui_text_extent_tabbed(const char16_t* text, uint32_t flags, int stop_count, const int32_t* stops,
                           int tab_width, DBHandle font, ui_text_size* out) {
    *out = {0, 0};
    text = text != nullptr ? text_origin_strip(text) : u"";
    int t = 0;
    if (!(flags & UI_TEXT_GAP)) {
        // Clamping the character width to 0 keeps the product from turning positive, and a product
        // of 0 never reaches the modulo below, since that branch requires a negative value.
        t = tab_width < 0 ? tab_width * std::max(_ui_font_char_width(font), 0) : tab_width;
    }
    const uint32_t column_flags = flags & ~UI_TEXT_GAP;
    std::u16string all(text);
    size_t line_start = 0;
    while (true) {
        const size_t line_end = all.find(u'\n', line_start);
        const std::u16string line = all.substr(
            line_start, line_end == std::u16string::npos ? std::u16string::npos : line_end - line_start);
        std::vector<std::u16string> columns;
        size_t begin = 0;
        while (true) {
            const size_t tab = line.find(u'\t', begin);
            columns.push_back(
                line.substr(begin, tab == std::u16string::npos ? std::u16string::npos : tab - begin));
            if (tab == std::u16string::npos) {
                break;
            }
            begin = tab + 1;
        }
        const int n = int(columns.size());
        int tallest = 0;
        std::vector<int> widths;
        for (int i = 0; i < n; ++i) {
            ui_text_size size{};
            // Columns before the last are measured as continued text, just as the tabbed drawing
            // does.
            _ui_text_extent(columns[size_t(i)].c_str(), UI_TEXT_TO_END,
                            column_flags | (i + 1 < n ? UI_TEXT_MORE : 0), font, &size);
            widths.push_back(size.width);
            tallest = std::max(tallest, size.height);
        }
        int f = 0;
        const int last = widths.back();
        if (stop_count <= 0 && t < 0) {
            const int step = -t;
            for (int i = 0; i < n; ++i) {
                f += widths[size_t(i)];
                if (i + 1 < n) {
                    // The end of each column moves on to the next multiple before the next width
                    // is added: widths 10 and 30 with a step of 56 give 56, then 86.
                    f = f - (f % step) + step;
                }
            }
            if (!line.empty() && line.back() == u'\t') {
                f = f - (f % step) + step;
            }
        } else if (n == 1) {
            // A line without a tab is as wide as its text; stops do not apply.
            f = last;
        } else if (stop_count > 0) {
            if (stop_count + 1 < n) {
                // More columns than stops can place. Four columns with stops 50 and 120 and a tab
                // width of 40 start the last one at 120 + 40 = 160, so a last width of 30 gives
                // 190. Earlier widths do not matter, because the stops fix the starts.
                f = last + t * (n - stop_count - 1) + stops[stop_count - 1];
            } else {
                f = last + stops[n - 2];
                if (stop_count >= n) {
                    // A stop that follows the last column limits it: two columns with stops 50 and
                    // 120 and a last width of 90 give 140, reduced to 120.
                    f = std::min(f, stops[n - 1]);
                }
            }
        } else {
            f = last + t * (n - 1);
        }
        out->width = std::max(out->width, f);
        out->height += tallest;
        if (line_end == std::u16string::npos) {
            break;
        }
        line_start = line_end + 1;
    }
    return -1;
}

// Text that fits is copied unchanged. Otherwise the longest start that leaves room for the dots is
// kept, and if three dots are too wide, two, one or none are returned without any text. The result
// is a new array in every case, so callers can free it uniformly.
char16_t* _ui_text_ellipsize(const char16_t* text, uint32_t flags, DBHandle font, int width) {
    text = text != nullptr ? text_origin_strip(text) : u"";
    auto copy = [](const char16_t* s, size_t n, const char16_t* tail) {
        const size_t t = std::char_traits<char16_t>::length(tail);
        auto* out = new char16_t[n + t + 1];
        std::copy_n(s, n, out);
        std::copy_n(tail, t + 1, out + n);
        return out;
    };
    const size_t length = std::char_traits<char16_t>::length(text);
    if (_ui_text_width(text, UI_TEXT_TO_END, flags, font) <= width) {
        return copy(text, length, u"");
    }
    ui_font_cache* cache = _ui_font_cache(font);
    if (cache == nullptr) {
        return copy(text, 0, u"");
    }
    int e = _ui_text_width(u"...", UI_TEXT_TO_END, 0, font);
    uint16_t dot_advance = 0, dot_overhang = 0;
    _ui_text_char_metrics(font, cache, u'.', &dot_advance, &dot_overhang);
    // With "..." 12 pixels wide and a dot of 64 sixteenths, two dots come to 192 - 64 = 128, or 8
    // pixels, and one dot to 4.
    if (e > width) {
        // Two dots, then one, each a dot narrower.
        int32_t sixteenths = int32_t(e) * 16;
        for (const char16_t* dots : {u"..", u"."}) {
            sixteenths -= int32_t(dot_advance) - int32_t(dot_overhang);
            if ((sixteenths >> 4) <= width) {
                return copy(dots, std::char_traits<char16_t>::length(dots), u"");
            }
        }
        return copy(text, 0, u"");
    }
    const bool unicode = _ui_text_unicode_mode();
    ui_kerning_pair* pairs = nullptr;
    const int pair_count = _ui_font_kerning_pairs(font, &pairs);
    auto kerning = [&](uint32_t a, uint32_t b) {
        const ui_kerning_pair* p = a != 0 && b <= 0xFFFF ? FindPair(pairs, pair_count, a, b) : nullptr;
        return p != nullptr ? p->amount : 0;
    };
    int32_t sum = 0;
    uint32_t previous = 0;
    size_t taken = 0;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if ((flags & UI_TEXT_MNEMONIC) && c == u'&') {
            // The ampersand stays in the result but adds no width, and previous is left alone so
            // that the letters around it are still kerned.
            taken = i + 1;
            continue;
        }
        if (!unicode) {
            c = FromLegacy(c);
        }
        size_t units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        uint16_t advance = 0, overhang = 0;
        _ui_text_char_metrics(font, cache, c, &advance, &overhang);
        const int32_t next = sum + int32_t(advance) - int32_t(overhang) + kerning(previous, c);
        // The kept text, kerned against the first dot, must fit in what the dots leave over. With
        // width 60 and dots of 12 there are 48 pixels: a sum of 768 sixteenths passes, 784 gives
        // 49 and ends the loop.
        if (width - e < (next + kerning(c, u'.')) / 16) {
            break;
        }
        sum = next;
        previous = c > 0xFFFF ? 0 : c;
        // Both halves of a pair are taken together, so the cut never falls between them.
        i += units - 1;
        taken = i + 1;
    }
    // If not even the first character fits, this is just the three dots.
    return copy(text, taken, u"...");
}

// ---------------------------------------------------------------- the driver's metrics slot

int _ui_text_gdi_char_metrics(uint32_t c, DBHandle font, int same_pair_kerning, int in_font,
                              uint16_t* advance, uint16_t* overhang) {
    const Hdc dc = _uint_get_compatible_dc(nullptr);
    void* native = _ui_font_native_handle(font);
    const Hgdiobj previous = native != nullptr ? SelectObject(dc, static_cast<Hgdiobj>(native)) : nullptr;
    char16_t units[4] = {};
    int n = 1;
    if (c > 0xFFFF) {
        // Splits the character back into its pair for the wide text call: 0x1F600 becomes 0xD83D
        // and 0xDE00.
        units[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
        units[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        n = 2;
    } else {
        // Codes 145 to 148 are measured as straight single and double quotes.
        units[0] = c == 145 || c == 146 ? u'\'' : c == 147 || c == 148 ? u'"' : char16_t(c);
    }
    Abc abc;
    // This call handles one 16-bit unit and works for TrueType fonts alone, so other fonts, pairs
    // and substituted characters take the second branch. A negative C is the overhang: A = 1, B =
    // 8, C = -2 gives advance 144 and overhang 32, a net 112 or 7 pixels.
    if (c <= 0xFFFF && in_font && GetCharABCWidthsW(dc, units[0], units[0], &abc) != 0) {
        *advance = uint16_t((abc.abcA + int(abc.abcB) + std::max(abc.abcC, 0)) * 16);
        *overhang = uint16_t(abc.abcC < 0 ? -abc.abcC * 16 : 0);
    } else {
        // DrawTextW includes font substitution but not the overhang. Measuring the character once
        // and doubled reveals it: widths of 10 and 18 mean the second copy moved 2 pixels under
        // the first, or 32 sixteenths when there is no kerning.
        char16_t twice[8] = {};
        std::copy_n(units, n, twice);
        std::copy_n(units, n, twice + n);
        Rect one{0, 0, 0, 0}, two{0, 0, 0, 0};
        DrawTextW(dc, units, n, &one, DT_CALCRECT | DT_NOPREFIX);
        DrawTextW(dc, twice, 2 * n, &two, DT_CALCRECT | DT_NOPREFIX);
        const int w1 = one.right - one.left;
        const int w2 = two.right - two.left;
        *advance = uint16_t(w1 * 16);
        *overhang = uint16_t(16 * (2 * w1 - w2) - same_pair_kerning);
    }
    if (previous != nullptr) {
        // The font leaves the context before the context is handed back, so the next user does not
        // find it selected.
        SelectObject(dc, previous);
    }
    _uint_release_compatible_dc(dc);
    return 0;
}

// Without a display every character that is asked for is 160 sixteenths wide, or 10 pixels, with
// no overhang, so layouts can still be computed.
int _ui_text_none_char_metrics(uint32_t, DBHandle, int, int, uint16_t* advance, uint16_t* overhang) {
    *advance = 160;
    *overhang = 0;
    return 0;
}
