// Pseudo-translation of message texts (run mode 744 of the lookups, the UI's string translation).
#include "coretools/pseudo_translate.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kTailMax = 79;

// Characters that trip legacy multibyte handling (second bytes that look like ASCII and the like).
constexpr char16_t kDefaultTail[] = u"\u30BD\u2116\u5341\u7533\u52C9\u5F37\u906E\u7E2E\u7C9B\u5DCC\u63E1";

struct Tail {
    char16_t text[kTailMax + 1] = {};
    size_t length = 0;
};

// The result owns its characters, so nothing points into the converted copy afterwards. Its length
// is at least 1: an empty or unconvertible PIGLATIN_TAIL leaves the default chosen, and
// msg_pseudo_translate takes a remainder by this length.
Tail make_tail() {
    Tail tail;
    std::u16string_view chosen = kDefaultTail;
    char16_t* custom = nullptr;
    const char* env = std::getenv("PIGLATIN_TAIL");
    if (env != nullptr && *env != 0) {
        custom = ct_mbs_to_wcs_dup(env);
        if (custom != nullptr && *custom != 0) {
            chosen = custom;
        }
    }
    tail.length = std::min(chosen.size(), kTailMax);
    std::copy_n(chosen.data(), tail.length, tail.text);
    // Freed after the copy, because `chosen` may still view this memory.
    freemem(custom);
    return tail;
}

// The tail is built once per process, so a later change to PIGLATIN_TAIL has no effect.
const Tail& first_use() {
    static const Tail tail = [] {
        serious_error_signal_mode_set(1);
        return make_tail();
    }();
    return tail;
}

bool white(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

char16_t accented(char16_t c) {
    static constexpr char16_t kPlain[] = u"aeiouAEIOU";
    static constexpr char16_t kAccented[] = u"\u00E1\u00E9\u00ED\u00F3\u00FA\u00C1\u00C9\u00CD\u00D3\u00DA";
    const char16_t* at = std::char_traits<char16_t>::find(kPlain, 10, c);
    return at == nullptr ? c : kAccented[at - kPlain];
}

// A long answer is cut to fit: size 3 stores "YE" and the terminator.
void put_answer(char16_t* output, int size, std::u16string_view answer) {
    if (size < 1) {
        return;
    }
    const size_t n = std::min(answer.size(), static_cast<size_t>(size - 1));
    std::copy_n(answer.data(), n, output);
    output[n] = 0;
}

// Accents the vowels of [0, end) outside tags and placeholders; the first visible position goes to
// `first` (-1 when none) and the position where the walk stopped is returned.
int walk(char16_t* text, int end, int& first) {
    first = -1;
    int i = 0;
    auto see = [&first](int at) {
        if (first < 0) {
            first = at;
        }
    };
    while (i < end) {
        const char16_t c = text[i];
        if (white(c)) {
            see(i);
            while (i < end && white(text[i])) {
                ++i;
            }
            continue;
        }
        // A complete tag is skipped without counting as visible, so the bracket can land after it.
        // A '<' followed by white space, or with no '>' before `end`, is plain text.
        if (c == u'<') {
            if (i + 1 >= end) {
                break;
            }
            if (!white(text[i + 1])) {
                const char16_t* close = std::char_traits<char16_t>::find(text + i + 1, end - i - 1, u'>');
                if (close != nullptr) {
                    i = static_cast<int>(close - text) + 1;
                    continue;
                }
            }
            see(i);
        } else if (c == u'%' && (i + 1 >= end || text[i + 1] != u'%')) {
            see(i);
            if (i + 1 >= end) {
                break;
            }
            while (i < end && !white(text[i])) {
                ++i;
            }
        } else {
            see(i);
            text[i] = accented(c);
        }
        // After a placeholder this steps over the white space that ended it, or past `end`: "%s"
        // with end 2 leaves i at 3, which the return clamps to 2.
        ++i;
    }
    return std::min(i, end);
}

} // namespace

extern "C" int msg_pseudo_translate(char16_t* output, const char16_t* input, int size) {
    const Tail& tail = first_use();
    if (ct_wcs_cmp_mbs(input, "yes") == 0 || ct_wcs_cmp_mbs(input, "YES") == 0 ||
        ct_wcs_cmp_mbs(input, "VOZ ANSWER YES") == 0) {
        put_answer(output, size, u"YES");
        return 0;
    }
    if (ct_wcs_cmp_mbs(input, "no") == 0 || ct_wcs_cmp_mbs(input, "NO") == 0 ||
        ct_wcs_cmp_mbs(input, "VOZ ANSWER NO") == 0) {
        put_answer(output, size, u"NO");
        return 0;
    }
    // One place is kept for the terminator; with size 0, m is -1 and nothing is written.
    const int m = std::min(static_cast<int>(ct_wcslen(input)), size - 1);
    if (m < 0) {
        return 1;
    }
    std::memmove(output, input, static_cast<size_t>(m) * sizeof(char16_t));
    output[m] = 0;
    int cut = ct_wcs_find(output, u"|||");
    int first = -1;
    const int stop = walk(output, cut < 0 ? m : cut, first);
    // Two brackets and the terminator need m + 3 places. On this return the vowels are already
    // accented.
    if (m + 3 > size) {
        return 1;
    }
    // With nothing visible the bracket goes where the walk stopped: "<b>" gives 3, after the tag.
    if (first < 0) {
        first = stop;
    }
    std::memmove(output + first + 1, output + first, static_cast<size_t>(m - first + 1) * sizeof(char16_t));
    output[first] = u'[';
    const int length = m + 1;
    // The '[' went in at or before the separator and pushed it one place on.
    if (cut >= 0) {
        ++cut;
    }
    // The gap t holds the tail and the closing bracket: a fifth of the length, from 1 to 10,
    // within the room left, which is at least 1 because m + 3 fits. "Save" has length 5 with its
    // '[', so t is 1 and just ']' is added; length 50 gives nine tail characters and ']'.
    const int t = std::min(std::clamp(length * 20 / 100, 1, 10), size - length - 1);
    const int at = cut < 0 ? length : cut;
    std::memmove(output + at + t, output + at, static_cast<size_t>(length - at + 1) * sizeof(char16_t));
    // A tail shorter than the gap (a short PIGLATIN_TAIL) is repeated.
    for (int k = 0; k < t - 1; ++k) {
        output[at + k] = tail.text[static_cast<size_t>(k) % tail.length];
    }
    output[at + t - 1] = u']';
    return 1;
}
