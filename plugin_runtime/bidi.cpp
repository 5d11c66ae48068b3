/*
 * Reorders one line from logical to visual order by reversals on a copy. analyse lists the
 * positions where the direction changes, and runs_of turns that list into runs. Numbers in
 * right-to-left runs are reversed first, while their positions still hold, so that the later
 * reversal around them brings them back to reading order. Then the runs against the base direction
 * are reversed, right-to-left runs get their brackets mirrored, and for a right-to-left base the
 * whole string is turned.
 */
#include "plugin_runtime/bidi.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kNone = -1;
constexpr char16_t kLrm = 0x200E, kRlm = 0x200F, kLre = 0x202A, kRle = 0x202B, kPdf = 0x202C, kLro = 0x202D,
                   kRlo = 0x202E;
constexpr char16_t kSpanOpen = 1, kSpanClose = 2;

bool is_digit(char16_t c) {
    return btk_iswdigit(c) != 0;
}

bool is_separator(char16_t c) {
    // Zero is excluded because strchr would find the terminator, and the range test comes before
    // the cast because 0x2024 would narrow to '$'.
    return c != 0 && c < 0x80 && std::strchr("#$%,./:", static_cast<char>(c)) != nullptr;
}

// The runtime's replaceable right-to-left test; its built-in form answers 0 for every character.
int char_direction(char16_t c) {
    return btk_iswrtl(c) != 0 ? 1 : 0;
}

bool is_strong(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || char_direction(c) == 1)
        return true;
    return c >= 0x80 && btk_unicode_enabled() && !u_ispunct(c);
}

// The end of the protected span that `at` opens, or 0 when it opens none.
size_t span_end(const std::u16string& s, size_t at) {
    if (s[at] != kSpanOpen)
        return 0;
    // 0 can stand for none because a closing mark lies at index 1 or later. A second opening mark
    // before the close voids the span.
    for (size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] == kSpanClose)
            return i;
        if (s[i] == kSpanOpen)
            return 0;
    }
    return 0;
}

char16_t mirror(char16_t c) {
    switch (c) {
    case u'(':
        return u')';
    case u')':
        return u'(';
    case u'<':
        return u'>';
    case u'>':
        return u'<';
    case u'[':
        return u']';
    case u']':
        return u'[';
    case u'{':
        return u'}';
    case u'}':
        return u'{';
    // The span marks swap as well, so that after a reversal the opening one again comes first.
    case kSpanOpen:
        return kSpanClose;
    case kSpanClose:
        return kSpanOpen;
    default:
        return c;
    }
}

// Returns where the direction leaves the base and where it comes back, in turn. Neutral characters
// between runs go to the base direction: with base 0 and R for a right-to-left letter, "ab RR cd"
// gives 3 and 5, so both spaces stay outside the run.
std::vector<size_t> analyse(const std::u16string& s, int base) {
    std::vector<size_t> bounds;
    int current = base;
    size_t pending = SIZE_MAX;
    bool line_start = true; // the candidate is position 0 while set
    int one_shot = kNone, embedding = kNone, override_dir = kNone;
    for (size_t i = 0; i < s.size() && s[i] != u'\n'; ++i) {
        const char16_t c = s[i];
        if (c == kLrm || c == kRlm) {
            one_shot = c == kRlm;
            continue;
        }
        // No continue here: the mark goes on as a character that takes the embedding direction
        // itself, unless a one-shot direction is still pending and goes first.
        if (c == kLre || c == kRle)
            embedding = c == kRle;
        if (c == kLro || c == kRlo) {
            override_dir = c == kRlo;
            one_shot = kNone;
            continue;
        }
        if (c == kPdf) {
            override_dir = kNone;
            one_shot = kNone;
            if (embedding == kNone)
                continue;
            // It ends the embedding, then counts as a character of its own.
            embedding = kNone;
        }
        if (c == u'\t')
            continue;
        if (const size_t end = span_end(s, i)) {
            if (pending == SIZE_MAX)
                pending = i;
            i = end;
            continue;
        }
        int explicit_dir = kNone;
        if (one_shot != kNone) {
            explicit_dir = one_shot;
        } else if (embedding != kNone) {
            explicit_dir = embedding;
            embedding = kNone;
        } else if (override_dir != kNone) {
            explicit_dir = override_dir;
        }
        // A digit binds the neutrals before it to the current run: with base 0, "RR 12 cd" gives 0
        // and 5, so the number stays in the run. Under an explicit direction it counts like a
        // letter instead.
        if (explicit_dir == kNone && is_digit(c)) {
            pending = SIZE_MAX;
        } else if (explicit_dir != kNone || is_strong(c)) {
            const int dir = explicit_dir != kNone ? explicit_dir : char_direction(c);
            if (dir != current) {
                if (pending != SIZE_MAX && dir == base)
                    bounds.push_back(pending);
                else
                    bounds.push_back(line_start ? 0 : i);
                line_start = false;
                current = dir;
            } else if (!(is_digit(c) && one_shot == kNone && override_dir != kNone)) {
                line_start = false;
            }
            pending = SIZE_MAX;
        } else if (pending == SIZE_MAX) {
            line_start = false;
            pending = i;
        }
        one_shot = kNone;
    }
    // Neutrals at the end of the line fall back to the base: with base 0, "ab RR!" gives 3 and 5.
    if (pending != SIZE_MAX && current != base)
        bounds.push_back(pending);
    return bounds;
}

// The runs that begin at B0, B2 ... (or at the start, B1, B3 ... with `from_start`), as (start, end).
std::vector<std::pair<size_t, size_t>> runs_of(const std::vector<size_t>& bounds, size_t end,
                                               bool from_start) {
    std::vector<std::pair<size_t, size_t>> runs;
    std::vector<size_t> starts;
    if (from_start)
        starts.push_back(0);
    for (size_t k = from_start ? 1 : 0; k < bounds.size(); k += 2)
        starts.push_back(bounds[k]);
    for (size_t start : starts) {
        // The search needs ascending bounds. Bounds 4 and 9 with end 12 give [4, 9), or [0, 4) and
        // [9, 12) with from_start.
        const auto next = std::upper_bound(bounds.begin(), bounds.end(), start);
        runs.emplace_back(start, next != bounds.end() ? *next : end);
    }
    return runs;
}

void numbers_in(const std::u16string& s, size_t from, size_t to,
                std::vector<std::pair<size_t, size_t>>& numbers) {
    size_t start = SIZE_MAX;
    size_t separator = SIZE_MAX;
    auto close = [&](size_t at) {
        if (start != SIZE_MAX)
            numbers.emplace_back(start, (separator != SIZE_MAX ? separator : at) - start);
        start = separator = SIZE_MAX;
    };
    for (size_t i = from; i < to; ++i) {
        const char16_t c = s[i];
        if (is_separator(c)) {
            if (separator == SIZE_MAX)
                separator = i;
        } else if (is_digit(c)) {
            if (start == SIZE_MAX)
                start = i;
            separator = SIZE_MAX;
        } else {
            close(i);
            if (const size_t end = span_end(s, i))
                i = end;
        }
    }
    close(to);
}

char16_t* copy_of(const std::u16string& s) {
    auto* out = static_cast<char16_t*>(getmem(static_cast<int32_t>((s.size() + 1) * sizeof(char16_t))));
    std::memcpy(out, s.c_str(), (s.size() + 1) * sizeof(char16_t));
    return out;
}

} // namespace

extern "C" {

int bidi_line_to_visual(const char16_t* text, char16_t** out, int right_to_left) {
    const int base = right_to_left != 0 ? 1 : 0;
    std::u16string s(text);
    const std::vector<size_t> bounds = analyse(s, base);
    const size_t line_end = std::min(s.find(u'\n'), s.size());
    // Right-to-left runs: from B0, B2 ... for base 0; from the start, B1, B3 ... for base 1.
    const auto rtl_runs = runs_of(bounds, s.size(), base == 1);
    std::vector<std::pair<size_t, size_t>> numbers;
    for (const auto& [from, to] : rtl_runs)
        numbers_in(s, from, to, numbers);
    // Result 0 hands back the caller's own pointer and 1 a new block from getmem, so the result
    // decides whether there is anything to free.
    if (base == 0 && bounds.empty() && numbers.empty()) {
        *out = const_cast<char16_t*>(text);
        return 0;
    }
    for (const auto& [start, length] : numbers)
        if (length >= 2)
            std::reverse(s.begin() + static_cast<std::ptrdiff_t>(start),
                         s.begin() + static_cast<std::ptrdiff_t>(start + length));
    // Runs from B0, B2 ...: reversed cell by cell.
    for (const auto& [from, to_raw] : runs_of(bounds, line_end, false)) {
        const size_t to = std::min(to_raw, line_end);
        size_t cell = from;
        for (size_t i = from; i <= to; ++i) {
            // Tabs keep their places in this step, as each stretch between them turns on its own:
            // AB, tab, CD becomes BA, tab, DC.
            if (i == to || s[i] == u'\t') {
                std::reverse(s.begin() + static_cast<std::ptrdiff_t>(cell),
                             s.begin() + static_cast<std::ptrdiff_t>(i));
                cell = i + 1;
            }
        }
    }
    for (const auto& [from, to_raw] : runs_of(bounds, line_end, base == 1)) {
        const size_t to = std::min(to_raw, line_end);
        // Reversal alone turns "(ab)" into ")ba("; mirroring makes it "(ba)".
        for (size_t i = from; i < to; ++i)
            s[i] = mirror(s[i]);
    }
    // Left-to-right runs were reversed above, so this second turn restores them: with R and S
    // right-to-left, "RS ab" goes through "RS ba" to "ab SR".
    if (base == 1)
        std::reverse(s.begin(), s.end());
    *out = copy_of(s);
    return 1;
}

} // extern "C"
