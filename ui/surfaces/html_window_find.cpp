// find_text over the document's plain text. Both directions search the same way (the backward one
// over the text read from its end), in time linear in the text's length plus the pattern's, whatever
// the pattern repeats.
#include "ui/surfaces/html_window_find.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

bool Space(char16_t c) {
    return btk_iswspace(c) != 0;
}

// Horspool's skips over the text while they pay; when the comparisons pass a budget linear in the
// text read so far, the rest goes through the failure table, whose scan reads each character once.
class Matcher {
public:
    explicit Matcher(const std::u16string& pattern) : pattern_(pattern), failure_(pattern.size() + 1, 0) {
        const size_t m = pattern_.size();
        size_t k = 0;
        for (size_t i = 1; i < m; ++i) {
            while (k > 0 && pattern_[i] != pattern_[k]) {
                k = failure_[k];
            }
            if (pattern_[i] == pattern_[k]) {
                ++k;
            }
            failure_[i + 1] = k;
        }
        // Keyed by the low byte: characters that share it take the smallest shift, which stays safe.
        std::fill(std::begin(shift_), std::end(shift_), int64_t(m));
        for (size_t i = 0; i + 1 < m; ++i) {
            shift_[pattern_[i] & 0xFF] = int64_t(m - 1 - i);
        }
    }

    // The first match starting within [from, to] of the n characters `text(i)` gives that `accept`
    // takes, or -1.
    template <typename Text, typename Accept>
    int64_t First(Text text, int64_t n, int64_t from, int64_t to, Accept accept) const {
        const int64_t m = int64_t(pattern_.size());
        to = std::min(to, n - m);
        const int64_t budget = 4 * std::max<int64_t>(0, to - from + 1) + 2 * m;
        int64_t work = 0;
        int64_t at = from;
        while (at <= to) {
            int64_t j = m - 1;
            while (j >= 0 && text(at + j) == pattern_[size_t(j)]) {
                --j;
            }
            work += m - j;
            if (j < 0 && accept(at)) {
                return at;
            }
            if (work > budget) {
                return Scan(text, at + 1, to, accept);
            }
            at += shift_[text(at + m - 1) & 0xFF];
        }
        return -1;
    }

private:
    // The failure-table scan from `from`: each character read once.
    template <typename Text, typename Accept>
    int64_t Scan(Text text, int64_t from, int64_t to, Accept accept) const {
        const int64_t m = int64_t(pattern_.size());
        const int64_t end = to + m;
        size_t k = 0;
        for (int64_t i = from; i < end; ++i) {
            const char16_t c = text(i);
            while (k > 0 && c != pattern_[k]) {
                k = failure_[k];
            }
            if (c == pattern_[k]) {
                ++k;
            }
            if (k == pattern_.size()) {
                const int64_t at = i + 1 - m;
                if (accept(at)) {
                    return at;
                }
                k = failure_[k];
            }
        }
        return -1;
    }

    const std::u16string& pattern_;
    std::vector<size_t> failure_;
    int64_t shift_[256];
};

} // namespace

std::u16string _ui_htmlwin_fold(const std::u16string& text) {
    std::u16string folded(text);
    for (char16_t& c : folded) {
        c = char16_t(btk_towlower(c));
    }
    return folded;
}

int64_t _ui_htmlwin_search(const std::u16string& original, const std::u16string& find, int64_t low, int64_t high,
                           int direction, int32_t flags) {
    const int64_t n = int64_t(original.size());
    const int64_t m = int64_t(find.size());
    const int64_t last = n - m;
    if (m == 0 || last < 0) {
        return -1;
    }
    const bool exact = (flags & UI_HTMLWIN_FIND_EXACT_CASE) != 0;
    const std::u16string folded = exact ? std::u16string() : _ui_htmlwin_fold(original);
    const std::u16string& text = exact ? original : folded;
    const std::u16string pattern = exact ? find : _ui_htmlwin_fold(find);
    const bool forward = direction == 1;
    const bool after_selection = (flags & UI_HTMLWIN_FIND_FROM_SELECTION_END) != 0;
    const int64_t wrap = forward ? 0 : last;
    int64_t start = after_selection && forward ? high : low;
    if (start > last) {
        start = wrap;
    }
    if (after_selection && !forward) {
        start = start - 1 < 0 ? last : start - 1;
    }
    start = std::max<int64_t>(start, 0);
    const bool wraps = (flags & UI_HTMLWIN_FIND_NO_WRAP) == 0 && start != wrap;
    // A whole-word match has white space or an end of the text on both sides.
    auto word = [&](int64_t at) {
        if ((flags & UI_HTMLWIN_FIND_WHOLE_WORDS) == 0) {
            return true;
        }
        return (at == 0 || Space(original[size_t(at - 1)])) && (at + m == n || Space(original[size_t(at + m)]));
    };
    if (forward) {
        const Matcher matcher(pattern);
        auto at_index = [&](int64_t i) { return text[size_t(i)]; };
        int64_t at = matcher.First(at_index, n, start, last, word);
        if (at < 0 && wraps) {
            at = matcher.First(at_index, n, 0, start - 1, word);
        }
        return at;
    }
    // Backward: the last match at or before the start is the first one of the reversed text at or after
    // its mirror image.
    const std::u16string reversed_pattern(pattern.rbegin(), pattern.rend());
    const Matcher matcher(reversed_pattern);
    auto mirrored_index = [&](int64_t i) { return text[size_t(n - 1 - i)]; };
    auto mirrored = [&](int64_t at) { return word(last - at); };
    int64_t at = matcher.First(mirrored_index, n, last - start, last, mirrored);
    if (at < 0 && wraps) {
        at = matcher.First(mirrored_index, n, 0, last - start - 1, mirrored);
    }
    return at < 0 ? -1 : last - at;
}
