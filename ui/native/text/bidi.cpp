// The toolkit's simplified bidirectional algorithm for one line of formatted text: strong characters
// set the direction, digits and Hebrew points keep it, neutrals wait for the next strong character;
// marks, embeddings and overrides steer it. Tokens and pictures are one neutral unit each.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/settings/display.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/markup_internal.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace ui_richtext;

namespace {

// Finds where the direction changes in one line and can build the line in display order. Line cuts
// the text into units, Changes classifies them and lists the positions where direction flips, and
// RtlPairs turns that list into right-to-left stretches. Ranges then finds the numbers and pointed
// letters in those stretches that must still read forwards. The reorder function reverses these
// ranges first and the stretches afterwards, so the ranges come out in source order. Arrays handed
// to callers come from getmem and become theirs.
enum Direction { kNeutral = -1, kLtr = 0, kRtl = 1, kWeak = 2 };

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Takes in the digits and the Hebrew points from 0x0591, besides a few Arabic signs. These never
// flip the direction by themselves.
bool KeepsDirection(int32_t c) {
    return IsDigit(char16_t(c)) || (c >= 0x0591 && c <= 0x05CF) || (c >= 0x05F0 && c <= 0x05FF) ||
           c == 0x060E || c == 0x060F || c == 0x06DE || c == 0x06E9 || c == 0x06FD || c == 0x06FE;
}

// A space is neutral, "5" is weak and "A" is left-to-right. Beyond ASCII, a character that is not
// right-to-left counts as left-to-right only with Unicode enabled and when it is not punctuation;
// otherwise it is neutral.
int Classify(int32_t c) {
    const bool ascii_letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool rtl = btk_iswrtl(c) != 0;
    if (!IsDigit(char16_t(c)) && !ascii_letter && !rtl &&
        (c < 128 || !btk_unicode_enabled() || u_ispunct(UChar32(c)))) {
        return kNeutral;
    }
    // Tested before the right-to-left result, so that a point is weak even if it also counts as a
    // right-to-left character.
    if (KeepsDirection(c)) {
        return kWeak;
    }
    return rtl ? kRtl : kLtr;
}

// The line up to its first line feed, cut into units: a token, a picture, a surrogate pair or one
// character each.
class Line {
public:
    // Keeps the two pointers without copying, so text and format must outlive the object. Both
    // tables are sized before the searches fill them.
    Line(const char16_t* text, const uiTextFormat* format) : text_(text), format_(format) {
        length_ = 0;
        while (text[length_] != 0 && text[length_] != u'\n') {
            ++length_;
        }
        token_.assign(length_, 0);
        picture_.assign(length_, 0);
        FindTokens();
        FindPictures();
    }

    int32_t length() const { return length_; }
    // Where the unit that starts at i ends, and whether it is a token or a picture.
    int32_t UnitEnd(int32_t i, bool* whole) const {
        *whole = token_[i] > 0 || picture_[i] > 0;
        if (token_[i] > 0) {
            return token_[i];
        }
        if (picture_[i] > 0) {
            return picture_[i];
        }
        // A high surrogate at the very end of the line, or one without its partner, is a unit of
        // its own. Callers must step from unit start to unit start, because positions inside a
        // token have no entry.
        return i + 1 < length_ && IsHighSurrogate(text_[i]) && IsLowSurrogate(text_[i + 1]) ? i + 2 : i + 1;
    }

private:
    void FindTokens() {
        if (format_ == nullptr || format_->token_start == 0 || format_->token_end == 0) {
            return;
        }
        for (int32_t i = 0; i < length_; ++i) {
            if (text_[i] != format_->token_start) {
                continue;
            }
            int32_t end = i + 1;
            // Stopping at a second start character lets the inner one be tried by itself: with
            // brackets as delimiters, "a[[b]" gives a token from 2 to 5 and leaves the first
            // bracket as text.
            while (end < length_ && text_[end] != format_->token_end && text_[end] != format_->token_start) {
                ++end;
            }
            if (end >= length_ || text_[end] != format_->token_end) {
                continue;
            }
            const bool token = IsTokenBody(text_ + i + 1, size_t(end - i - 1), format_);
            if (token) {
                // Stores the index just past the token. That is at least 2, so 0 can mean that no
                // token starts here.
                token_[i] = end + 1;
                i = end;
            }
        }
    }

    void FindPictures() {
        if (format_ == nullptr || format_->highlight == nullptr) {
            return;
        }
        int32_t start = 0;
        for (const uiTextSpan* s = format_->highlight->spans; s != nullptr && start < length_; s = s->next) {
            // A span whose length is not positive, or runs past the line, takes all that is left.
            const int32_t n = s->length > 0 && s->length < length_ - start ? s->length : length_ - start;
            if ((s->style & UI_SPAN_PICTURE) != 0 && n > 0) {
                picture_[start] = start + n;
            }
            start += n;
        }
    }

    const char16_t* text_;
    const uiTextFormat* format_;
    int32_t length_;
    // Indexed by start position, holding the end of the token or, in the next table, of the
    // picture that starts there; 0 elsewhere.
    std::vector<int32_t> token_;
    std::vector<int32_t> picture_;
};

// An empty list becomes a null pointer rather than an empty block.
int32_t* HandOutInts(const std::vector<int32_t>& values) {
    if (values.empty()) {
        return nullptr;
    }
    auto* out = static_cast<int32_t*>(getmem(int32_t(values.size() * sizeof(int32_t))));
    std::copy(values.begin(), values.end(), out);
    return out;
}

// Returns ascending positions that alternate between leaving the base direction and coming back to
// it, so the first one always leaves it. Flag 0x4 makes the base right-to-left.
std::vector<int32_t> Changes(const char16_t* text, const Line& line, uint32_t flags) {
    const int base = (flags & 0x4) != 0 ? kRtl : kLtr;
    int current = base;
    // Start of the neutrals seen since the last strong or weak unit, or -1 if there are none.
    int32_t waiting = -1;
    int mark = kNeutral;
    int override_direction = kNeutral;
    std::vector<int32_t> changes;
    for (int32_t i = 0; i < line.length();) {
        const char16_t c = text[i];
        // Tabs and character 8 neither begin nor end a wait. The reorder function leaves them in
        // place too.
        if (c == u'\t' || c == 8) {
            ++i;
            continue;
        }
        // A mark decides the next ordinary unit, even a neutral one, and is then used up. A token,
        // a picture or an overridden character does not consume it.
        if (c == 0x200E || c == 0x200F) {
            mark = c == 0x200E ? kLtr : kRtl;
            ++i;
            continue;
        }
        if (c == 0x202D || c == 0x202E) {
            override_direction = c == 0x202D ? kLtr : kRtl;
            ++i;
            continue;
        }
        if (c == 0x202C) {
            override_direction = kNeutral;
            ++i;
            continue;
        }
        bool whole = false;
        const int32_t end = line.UnitEnd(i, &whole);
        int d = kNeutral;
        // Comes before the override test, so an embedding character acts as one strong character
        // of its own direction even inside an override. It opens no nested level.
        if (c == 0x202A || c == 0x202B) {
            d = c == 0x202A ? kLtr : kRtl;
        } else if (whole) {
            d = kNeutral;
        } else if (override_direction != kNeutral) {
            d = override_direction;
        } else if (mark != kNeutral) {
            d = mark;
            mark = kNeutral;
        } else {
            // Joins a surrogate pair into its code point before classifying: D83D DE00 becomes
            // 0x10000 + 0xF400 + 0x200 = 0x1F600.
            d = Classify(end - i == 2 ? int32_t(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)) : c);
        }
        if (d == kNeutral) {
            if (waiting < 0) {
                waiting = i;
            }
        } else if (d == kWeak) {
            // A digit or point claims the neutrals before it for the current direction, so the
            // space in front of a number stays in a right-to-left run.
            waiting = -1;
        } else {
            if (d != current) {
                // Neutrals between two directions go to the base. With X and Y right-to-left in "a
                // XY b" and a left-to-right base, the run opens at X, position 2, and closes at
                // the space, position 4, giving 2 and 4.
                changes.push_back(d == base && waiting >= 0 ? waiting : i);
                current = d;
            }
            waiting = -1;
        }
        i = end;
    }
    // Neutrals at the end of the line also fall back to the base: "a XY!" gives 2 and 4, which
    // leaves the exclamation mark outside the run.
    if (current != base && waiting >= 0) {
        changes.push_back(waiting);
    }
    return changes;
}

// Produces start and end positions, the end exclusive. In a line of length 6, the changes 2 and 4
// give (2,4) with a left-to-right base, but (0,2) and (4,6) with a right-to-left one.
std::vector<int32_t> RtlPairs(const std::vector<int32_t>& changes, int32_t length, uint32_t flags) {
    std::vector<int32_t> pairs;
    // A run that is still open after the last change reaches to the end of the line.
    auto at = [&](size_t k) { return k < changes.size() ? changes[k] : length; };
    const bool rtl_base = (flags & 0x4) != 0;
    if (rtl_base) {
        pairs.push_back(0);
        pairs.push_back(at(0));
    }
    for (size_t k = rtl_base ? 1 : 0; k < changes.size(); k += 2) {
        pairs.push_back(changes[k]);
        pairs.push_back(at(k + 1));
    }
    return pairs;
}

bool IsNumberPunctuation(char16_t c) {
    return c == u'#' || c == u'$' || c == u'%' || c == u',' || c == u'.' || c == u'/' || c == u':';
}

// Unlike the pairs it reads, the result holds a start and a length for each range.
std::vector<int32_t> Ranges(const char16_t* text, const Line& line, const std::vector<int32_t>& pairs,
                            bool hebrew_points) {
    std::vector<int32_t> ranges;
    for (size_t p = 0; p + 1 < pairs.size(); p += 2) {
        const int32_t end = std::min(pairs[p + 1], line.length());
        for (int32_t i = pairs[p]; i < end;) {
            bool whole = false;
            const int32_t unit_end = line.UnitEnd(i, &whole);
            // Digits inside a token or picture belong to that unit and are not reported as a
            // number.
            if (whole) {
                i = unit_end;
                continue;
            }
            if (IsDigit(text[i])) {
                int32_t last = i;
                for (int32_t j = i + 1; j < end; ++j) {
                    bool token = false;
                    line.UnitEnd(j, &token);
                    if (token || (!IsDigit(text[j]) && !IsNumberPunctuation(text[j]))) {
                        break;
                    }
                    // Only a digit moves the end, so punctuation counts just between digits:
                    // "1,250:" starting at 5 gives start 5 and length 5, without the colon.
                    if (IsDigit(text[j])) {
                        last = j;
                    }
                }
                ranges.push_back(i);
                ranges.push_back(last - i + 1);
                i = last + 1;
                continue;
            }
            // The letter and its points form one range. Without it, reversing the run would put
            // the points in front of their letter.
            if (hebrew_points && i + 1 < end && IsHebrewPoint(text[i + 1]) && !IsHebrewPoint(text[i])) {
                int32_t j = i + 1;
                while (j < end && IsHebrewPoint(text[j])) {
                    ++j;
                }
                ranges.push_back(i);
                ranges.push_back(j - i);
                i = j;
                continue;
            }
            i = unit_end;
        }
    }
    return ranges;
}

// Flag 0x8 turns the processing off. Otherwise one of a right-to-left language, Unicode or the
// right-to-left base flag is enough to turn it on.
bool Runs(const char16_t* text, uint32_t flags) {
    return text != nullptr && (flags & 0x8) == 0 &&
           (_ui_lang_is_rtl() != 0 || btk_unicode_enabled() || (flags & 0x4) != 0);
}

} // namespace

int _ui_richtext_bidi_rtl_runs(const int32_t* changes, int change_count, int32_t line_length, uint32_t flags,
                               int32_t** pairs) {
    // A negative count is treated as an empty list. With flag 0x4 an empty list still gives one
    // pair that covers the whole line.
    const std::vector<int32_t> list(changes, changes + std::max(change_count, 0));
    const std::vector<int32_t> found = RtlPairs(list, line_length, flags);
    *pairs = HandOutInts(found);
    return int(found.size() / 2);
}

int _ui_richtext_bidi_runs(const char16_t* text, const uiTextFormat* format, uint32_t flags, int hebrew_points,
                           int32_t** runs, int* range_count, int32_t** ranges) {
    // The outputs are cleared before the checks, so a caller that gets 0 back from the early
    // return finds null pointers and a zero count.
    if (runs != nullptr) {
        *runs = nullptr;
    }
    if (range_count != nullptr) {
        *range_count = 0;
    }
    if (ranges != nullptr) {
        *ranges = nullptr;
    }
    if (!Runs(text, flags)) {
        return 0;
    }
    const Line line(text, format);
    const std::vector<int32_t> changes = Changes(text, line, flags);
    // Ranges are worked out only when both the array and its count are wanted. The count is in
    // ranges, two integers each, while the return value counts direction changes whether or not
    // runs is given.
    if (ranges != nullptr && range_count != nullptr) {
        const std::vector<int32_t> kept =
            Ranges(text, line, RtlPairs(changes, line.length(), flags), hebrew_points != 0);
        *ranges = HandOutInts(kept);
        *range_count = int(kept.size() / 2);
    }
    if (runs != nullptr) {
        *runs = HandOutInts(changes);
    }
    return int(changes.size());
}

// Returns 1 with the new text in *out. When it returns 0, *out keeps what the caller had there,
// while *spans is null.
int _ui_richtext_bidi_reorder(const char16_t* text, const uiTextFormat* format, uint32_t flags, char16_t** out,
                              uiTextSpan** spans) {
    if (spans != nullptr) {
        *spans = nullptr;
    }
    if (text == nullptr || out == nullptr || !Runs(text, flags)) {
        return 0;
    }
    const Line line(text, format);
    const std::vector<int32_t> changes = Changes(text, line, flags);
    const std::vector<int32_t> pairs = RtlPairs(changes, line.length(), flags);
    const std::vector<int32_t> kept = Ranges(text, line, pairs, true);
    if (changes.empty() && kept.empty()) {
        return 0;
    }
    // Counts the whole text, not only the first line. Whatever follows the line feed keeps its
    // place and is copied along.
    const size_t length = ct_wcslen(text);
    // order[i]: the source index of the character shown at i.
    std::vector<int32_t> order(length);
    for (size_t i = 0; i < length; ++i) {
        order[i] = int32_t(i);
    }
    // Reversed here and once more with their run below, the ranges end up reading forwards. For
    // "XY12" the order goes from 0 1 2 3 to 0 1 3 2 and then to 2 3 1 0, which shows "12YX".
    for (size_t r = 0; r + 1 < kept.size(); r += 2) {
        std::reverse(order.begin() + kept[r], order.begin() + kept[r] + kept[r + 1]);
    }
    for (size_t p = 0; p + 1 < pairs.size(); p += 2) {
        const int32_t run_end = std::min(pairs[p + 1], line.length());
        int32_t piece = pairs[p];
        // Runs one step past the last character, so that the piece after the final tab is handled
        // as well.
        for (int32_t i = pairs[p]; i <= run_end; ++i) {
            if (i < run_end && text[i] != u'\t' && text[i] != 8) {
                continue;
            }
            // Units in reverse order, each unit's characters as they stand.
            std::vector<std::pair<int32_t, int32_t>> units;
            for (int32_t u = piece; u < i;) {
                bool whole = false;
                // Cuts a unit off at the end of the piece, since a token or picture may contain
                // the tab that ends it.
                const int32_t end = std::min(line.UnitEnd(u, &whole), i);
                units.emplace_back(u, end);
                u = end;
            }
            std::vector<int32_t> reversed;
            for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
                reversed.insert(reversed.end(), order.begin() + unit->first, order.begin() + unit->second);
            }
            // Copied back only once the piece is complete, because the loop above still reads the
            // old entries of order.
            std::copy(reversed.begin(), reversed.end(), order.begin() + piece);
            piece = i + 1;
        }
    }
    std::u16string visual(length, 0);
    for (size_t i = 0; i < length; ++i) {
        visual[i] = text[order[i]];
    }
    *out = HandOut(visual);
    const uiTextSpan* attached = format != nullptr && format->highlight != nullptr ? format->highlight->spans : nullptr;
    if (attached != nullptr && spans != nullptr) {
        // The span of every source character; each character gets its own copy, in visual order.
        std::vector<const uiTextSpan*> of(length, nullptr);
        size_t start = 0;
        for (const uiTextSpan* s = attached; s != nullptr && start < length; s = s->next) {
            // The last span takes the rest of the text whatever its length says. This leaves no
            // null entry in the table, which the copy loop below depends on.
            const size_t n = s->length > 0 && s->next != nullptr && size_t(s->length) < length - start
                                 ? size_t(s->length)
                                 : length - start;
            std::fill(of.begin() + long(start), of.begin() + long(start + n), s);
            start += n;
        }
        uiTextSpan* head = nullptr;
        uiTextSpan* tail = nullptr;
        for (size_t i = 0; i < length; ++i) {
            // One node is allocated per character, because neighbours on display may come from
            // different spans. The copied length and link describe the source list and must be
            // replaced.
            auto* span = static_cast<uiTextSpan*>(getmem(sizeof(uiTextSpan)));
            *span = *of[order[i]];
            span->length = 1;
            span->next = nullptr;
            (tail != nullptr ? tail->next : head) = span;
            tail = span;
        }
        *spans = head;
    }
    return 1;
}
