// find_text's search against the rule stepped out position by position (start from the selection,
// move by one, wrap once at the end of the text, stop back at the start), over every start, both
// directions and every flag combination, on texts whose repeats defeat a naive shortcut.
#include "ui/surfaces/html_window_find.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

bool Space(char16_t c) {
    return btk_iswspace(c) != 0;
}

// The rule as written: compare at each position in turn.
int64_t Stepped(const std::u16string& text, const std::u16string& find, int64_t low, int64_t high, int direction,
                int32_t flags) {
    const int64_t n = int64_t(text.size()), m = int64_t(find.size()), last = n - m;
    if (m == 0 || last < 0) {
        return -1;
    }
    const bool forward = direction == 1;
    const int64_t wrap = forward ? 0 : last;
    int64_t start = (flags & 0x02) && forward ? high : low;
    if (start > last) {
        start = wrap;
    }
    if ((flags & 0x02) && !forward) {
        start = start - 1 < 0 ? last : start - 1;
    }
    auto same = [&](char16_t a, char16_t b) {
        return (flags & 0x20) ? a == b : btk_towlower(a) == btk_towlower(b);
    };
    auto matches = [&](int64_t at) {
        for (int64_t k = 0; k < m; ++k) {
            if (!same(text[size_t(at + k)], find[size_t(k)])) {
                return false;
            }
        }
        if (flags & 0x10) {
            return (at == 0 || Space(text[size_t(at - 1)])) && (at + m == n || Space(text[size_t(at + m)]));
        }
        return true;
    };
    int64_t at = start;
    bool wrapped = false;
    while (true) {
        if (matches(at)) {
            return at;
        }
        at += forward ? 1 : -1;
        if (at < 0 || at > last) {
            if ((flags & 0x80) || start == wrap || wrapped) {
                return -1;
            }
            at = wrap;
            wrapped = true;
        }
        if (at == start) {
            return -1;
        }
    }
}

TEST(HtmlWindowFind, AgreesWithTheRuleStepByStep) {
    std::mt19937 random(7);
    const std::u16string alphabet = u"aAb ";
    const int32_t flag_sets[] = {0, 0x02, 0x10, 0x20, 0x80, 0x02 | 0x80, 0x10 | 0x20, 0x02 | 0x10 | 0x20 | 0x80};
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        // Every tenth text is long and nearly all one letter, so the skips give way to the scan.
        const bool repetitive = round % 10 == 0;
        std::u16string text(size_t(repetitive ? 120 : 1 + random() % 24), u' ');
        for (char16_t& c : text) {
            c = repetitive ? (random() % 16 == 0 ? u'b' : u'a') : alphabet[random() % alphabet.size()];
        }
        std::u16string find(size_t(1 + random() % 3), u' ');
        for (char16_t& c : find) {
            c = alphabet[random() % alphabet.size()];
        }
        if (repetitive) {
            find = std::u16string(size_t(2 + random() % 6), u'a') + u"b";
        }
        for (int64_t low = 0; low <= int64_t(text.size()); ++low) {
            const int64_t high = std::min<int64_t>(int64_t(text.size()), low + int64_t(random() % 4));
            for (const int direction : {0, 1}) {
                for (const int32_t flags : flag_sets) {
                    ASSERT_EQ(_ui_htmlwin_search(text, find, low, high, direction, flags),
                              Stepped(text, find, low, high, direction, flags))
                        << "text '" << std::string(text.begin(), text.end()) << "' find '"
                        << std::string(find.begin(), find.end()) << "' " << low << ".." << high << " dir "
                        << direction << " flags " << flags;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

TEST(HtmlWindowFind, EdgeCases) {
    struct Case {
        const char16_t* text;
        const char16_t* find;
        int64_t low, high;
        int direction;
        int32_t flags;
        int64_t found;
    } const cases[] = {
        {u"abc", u"", 0, 0, 1, 0, -1},           // nothing to find
        {u"ab", u"abc", 0, 0, 1, 0, -1},         // longer than the text
        {u"abc", u"abc", 0, 0, 0, 0, 0},         // the whole text, backward
        {u"x abc", u"ABC", 5, 5, 1, 0, 2},       // a start beyond the last position wraps to 0
        {u"abc abc", u"abc", 4, 7, 0, 0x02, 0},  // backward after the selection starts one before it
        {u"abc abc", u"abc", 0, 0, 0, 0x02, 4},  // ... and from -1 at the last position
        {u"aaaa", u"aa", 1, 1, 1, 0x80, 1},
        {u"abcab", u"ab", 4, 4, 1, 0x80, 0},    // beyond the last position: from the wrap position
        {u"abcab", u"ca", 3, 3, 1, 0x80, -1},   // no wrap past the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_htmlwin_search(c.text, c.find, c.low, c.high, c.direction, c.flags), c.found)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

} // namespace
