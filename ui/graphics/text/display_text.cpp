// The display copy of a text (control characters dropped, line breaks as the target needs, quotes
// straightened, left-to-right runs marked for the system's own ordering) and the toolkit's own visual
// order for right-to-left layouts: direction runs from marks, embeddings, overrides and letters,
// reversed with numbers kept readable and brackets mirrored.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/text_origin.h"
#include "coretools/unicode/charclass.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/text/text.h"
#include "ui/graphics/text/text_internal.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Text bound for the window system is copied by _ui_text_display_copy into display_buffer, which
// the next such copy overwrites; _ui_text_native_copy goes through it for carriage-return line
// ends. Text the toolkit orders itself takes another path: _ui_text_visual_order gets run
// boundaries and number sequences from _ui_text_direction_runs, then reverses and mirrors a string
// of its own. Strings from _ui_text_mirror_lines and _ui_text_visual_order belong to the caller,
// who releases them with delete[]. Run detection and mark placement both recognise right-to-left
// letters through btk_iswrtl, whose test _ui_text_install_rtl_letters sets.
enum Direction { kNone = -1, kLtr = 0, kRtl = 1 };

// Backs the pointer _ui_text_display_copy returns, so a caller that needs two results at once must
// copy the first.
std::vector<char16_t> display_buffer;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsNumberPunctuation(char16_t c) {
    // The range from '.' to ':' includes the slash and the digits, so 12/05 or 10:30 stays one
    // sequence.
    return c == u'#' || c == u'$' || c == u'%' || c == u',' || (c >= u'.' && c <= u':');
}

bool IsRtlLetter(char16_t c) {
    return btk_iswrtl(c) != 0;
}

bool IsNeutral(char16_t c) {
    if (IsDigit(c) || (c < 128 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) || IsRtlLetter(c)) {
        return false;
    }
    // Outside Unicode mode a character from 128 up that is no right-to-left letter counts as
    // neutral without asking ct_char_direction.
    return c < 128 || !_ui_text_unicode_mode() || ct_char_direction(c) != 0;
}

bool IsWeak(char16_t c) {
    return IsDigit(c) || (c >= 0x0591 && c <= 0x05CF) || (c >= 0x05F0 && c <= 0x05FF) || c == 0x060E ||
           c == 0x060F || c == 0x06DE || c == 0x06E9 || c == 0x06FD || c == 0x06FE;
}

int DirectionOf(char16_t c, int current) {
    // Weakness is tested before the letter test, so a digit returns whatever the caller passed:
    // the running direction in _ui_text_direction_runs, kNone in _ui_text_display_copy.
    if (IsWeak(c)) {
        return current;
    }
    return IsRtlLetter(c) ? kRtl : kLtr;
}

bool LanguageIsRtl() {
    return _ui_lang_is_rtl() != 0;
}

// Copies the terminator too; the caller releases the array with delete[].
char16_t* NewText(const std::u16string& text) {
    auto* out = new char16_t[text.size() + 1];
    std::copy_n(text.c_str(), text.size() + 1, out);
    return out;
}

// The bracket's partner: pairs sit side by side, so the partner's index differs in its last bit.
char16_t Mirrored(char16_t c) {
    static constexpr char16_t kPairs[] = u"()<>[]{}";
    // std::size counts the literal's terminator, so the bound leaves it out and the last index
    // tried is 7, whose partner is 6.
    for (size_t i = 0; i + 1 < std::size(kPairs); ++i) {
        if (kPairs[i] == c) {
            return kPairs[i ^ 1];
        }
    }
    return c;
}

// Reverses [begin, end) piece by piece between tabs and backspaces; the pieces keep their order.
void ReversePieces(std::u16string& text, size_t begin, size_t end) {
    size_t piece = begin;
    for (size_t i = begin; i <= end; ++i) {
        // Testing for end first closes the last piece without looking at text[end]. Two adjacent
        // tabs enclose an empty piece, which is left as it is.
        if (i == end || text[i] == u'\t' || text[i] == u'\b') {
            std::reverse(text.begin() + long(piece), text.begin() + long(i));
            piece = i + 1;
        }
    }
}

// Arabic numbers and combining marks have classes of their own in ICU and give 0 here.
int RtlLetterTest(int c) {
    const UCharDirection d = u_charDirection(UChar32(c));
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC ? 1 : 0;
}

int NoRtlLetters(int) {
    return 0;
}

} // namespace

// Reverses each line by itself and keeps the newlines where they are: the lines "ab" and "cd"
// become "ba" and "dc". A length given explicitly is not checked against the terminator, so that
// many characters must be readable.
char16_t* _ui_text_mirror_lines(const char16_t* text, int32_t length) {
    const size_t n =
        length < 0 || length == UI_TEXT_TO_END ? std::char_traits<char16_t>::length(text) : size_t(length);
    std::u16string out;
    size_t line = 0;
    auto flush = [&](size_t end) {
        for (size_t i = end; i > line;) {
            --i;
            // A surrogate pair stays in its order.
            if (i > line && text[i] >= 0xDC00 && text[i] < 0xE000 && text[i - 1] >= 0xD800 &&
                text[i - 1] < 0xDC00) {
                out += text[i - 1];
                out += text[i];
                --i;
            } else {
                out += text[i];
            }
        }
    };
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == u'\n') {
            flush(i);
            out += u'\n';
            // Moved on only after the flush, which reads line as the lower end of what it
            // reverses.
            line = i + 1;
        }
    }
    flush(n);
    return NewText(out);
}

const char16_t* _ui_text_display_copy(const char16_t* text, int32_t length, uint32_t flags, int marks,
                                      const char16_t* separator) {
    text = text != nullptr ? text_origin_strip(text) : u"";
    const size_t available = std::char_traits<char16_t>::length(text);
    // A length beyond the terminator is cut back to the text's real length.
    size_t n = length < 0 || length == UI_TEXT_TO_END ? available : std::min(available, size_t(length));
    std::u16string source(text, n);
    // Reversal moves a carriage return that stood before its newline to the front of the line; the
    // loop below drops it wherever it stands.
    if (flags & UI_TEXT_RTL) {
        char16_t* mirrored = _ui_text_mirror_lines(source.c_str(), int32_t(source.size()));
        source = mirrored;
        delete[] mirrored;
    }
    if (flags & UI_TEXT_MNEMONIC) {
        int32_t escaped_length = 0;
        if (char16_t* escaped = _ui_text_escape_ampersands(source.c_str(), &escaped_length)) {
            source = escaped;
            delete[] escaped;
        }
    }
    const std::u16string line_break = separator != nullptr ? separator : u"\n";
    // A caller that names its own separator gets no mark at line starts, though marks still
    // brackets the right-to-left runs.
    const bool leading_mark = separator == nullptr && marks;
    std::u16string out;
    if (leading_mark) {
        out += u'\x202D';
    }
    bool open = false;
    for (char16_t c : source) {
        if (c == u'\n') {
            out += line_break;
            if (leading_mark) {
                out += u'\x202D';
            }
            continue;
        }
        // Direction controls already in the text are dropped, so those in the result are the ones
        // added here.
        if (c == u'\r' || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)) {
            continue;
        }
        if (flags & UI_TEXT_STRAIGHT_QUOTES) {
            // Only the code values 145 to 148 are replaced; U+2018 to U+201D pass through
            // unchanged.
            if (c == 145 || c == 146) {
                c = u'\'';
            } else if (c == 147 || c == 148) {
                c = u'"';
            }
        }
        if (marks) {
            // Weak characters give kNone and neither open nor close a run. A space counts as
            // left-to-right and closes it, so two Hebrew words with a space between them get one
            // U+202D each.
            const int d = DirectionOf(c, kNone);
            if (d == kRtl && !open) {
                out += u'\x202D';
                open = true;
            } else if (d == kLtr && open) {
                out += u'\x200E';
                open = false;
            }
        }
        out += c;
    }
    // The zero filling supplies the terminator, even for an empty result. The input was copied
    // into source earlier, so it may itself be the previous content of this buffer.
    display_buffer.assign(2 * out.size() + 2, 0);
    std::copy(out.begin(), out.end(), display_buffer.begin());
    return display_buffer.data();
}

// A null destination returns the shared display buffer, valid until the next copy. Otherwise
// destination must have room for the terminator and for two characters per newline.
char16_t* _ui_text_native_copy(char16_t* destination, const char16_t* text, int32_t length, uint32_t flags) {
    const char16_t* copy = _ui_text_display_copy(text, length, flags, 0, u"\r\n");
    if (destination == nullptr) {
        return const_cast<char16_t*>(copy);
    }
    std::copy_n(copy, std::char_traits<char16_t>::length(copy) + 1, destination);
    return destination;
}

// Finds where the direction changes in the first line of text. Directions alternate from the base
// one, so an even-numbered boundary leaves the base direction and an odd one returns to it. The
// arrays are null when empty and otherwise the caller's to delete[]; the numbers are pairs of
// start and length.
int _ui_text_direction_runs(const char16_t* text, uint32_t flags, int32_t** boundaries_out, int* number_count,
                            int32_t** numbers_out) {
    *boundaries_out = nullptr;
    *numbers_out = nullptr;
    *number_count = 0;
    if ((flags & UI_TEXT_VISUAL) ||
        (!LanguageIsRtl() && !_ui_text_unicode_mode() && !(flags & UI_TEXT_RTL))) {
        return 0;
    }
    const int base = (flags & UI_TEXT_RTL) ? kRtl : kLtr;
    int current = base;
    int mark = kNone, embedding = kNone, override_direction = kNone;
    long pending = -1;
    // Zero until a neutral, a strong character or a boundary clears it, so digits that open the
    // text join a right-to-left run following them directly: in "12" plus a Hebrew letter the
    // boundary is 0, not 2.
    long candidate = 0;
    std::vector<int32_t> boundaries;
    long i = 0;
    for (; text[i] != 0 && text[i] != u'\n'; ++i) {
        const char16_t c = text[i];
        if (c == 0x200E || c == 0x200F) {
            // A mark acts on one character, the next that reaches the direction choice; tabs in
            // between do not use it up.
            mark = c == 0x200E ? kLtr : kRtl;
            continue;
        }
        if (c == 0x202D || c == 0x202E) {
            // An override, unlike a mark, stays in force until U+202C or another override.
            override_direction = c == 0x202D ? kLtr : kRtl;
            mark = kNone;
            continue;
        }
        if (c == u'\t' || c == u'\b') {
            continue;
        }
        bool ordinary = true;
        if (c == 0x202A || c == 0x202B) {
            embedding = c == 0x202A ? kLtr : kRtl;
        } else if (c == 0x202C) {
            mark = kNone;
            override_direction = kNone;
            if (embedding != kNone) {
                embedding = kNone;
            } else {
                ordinary = false;
            }
        }
        if (!ordinary) {
            continue;
        }
        int direction = kNone;
        const bool forced = mark != kNone || override_direction != kNone;
        if (mark != kNone) {
            direction = mark;
        } else if (embedding != kNone) {
            direction = embedding;
            embedding = kNone;
        } else if (override_direction != kNone) {
            direction = override_direction;
        } else if (IsNeutral(c)) {
            // Remembers where a stretch of neutrals starts, since the side it belongs to depends
            // on what follows.
            if (pending < 0) {
                pending = i;
                candidate = -1;
            }
            mark = kNone;
            continue;
        } else {
            direction = DirectionOf(c, current);
        }
        if (direction == current) {
            if (forced || !IsWeak(c)) {
                pending = -1;
                candidate = -1;
            } else {
                pending = -1;
            }
        } else {
            // Neutrals between two directions go to the base one. With a left-to-right base, two
            // Hebrew letters, a space and "cd" give boundaries 0 and 2; "ab", a space and a Hebrew
            // letter give 3.
            const long at = pending >= 0 && direction == base ? pending : candidate >= 0 ? candidate : i;
            boundaries.push_back(int32_t(at));
            current = direction;
            pending = -1;
            candidate = -1;
        }
        mark = kNone;
    }
    // Neutrals at the end also fall back to the base direction.
    if (pending >= 0 && current != base) {
        boundaries.push_back(int32_t(pending));
    }
    const long end = i;
    // Number sequences inside the right-to-left runs.
    std::vector<std::pair<long, long>> rtl_runs;
    const size_t count = boundaries.size();
    auto boundary = [&](size_t k) { return k < count ? long(boundaries[k]) : end; };
    if (base == kLtr) {
        for (size_t k = 0; k < count; k += 2) {
            rtl_runs.emplace_back(boundary(k), boundary(k + 1));
        }
    } else {
        rtl_runs.emplace_back(0, boundary(0));
        for (size_t k = 1; k < count; k += 2) {
            rtl_runs.emplace_back(boundary(k), boundary(k + 1));
        }
    }
    std::vector<int32_t> numbers;
    for (const auto& [run_begin, run_end] : rtl_runs) {
        long k = run_begin;
        while (k < run_end) {
            const char16_t c = text[k];
            long start = -1;
            if (IsDigit(c)) {
                start = k;
            } else if (_ui_text_is_hebrew_point(c) && k > run_begin) {
                // A Hebrew point is taken with the letter before it, so that the pair keeps its
                // order when the run is reversed.
                start = k - 1;
            }
            if (start < 0) {
                ++k;
                continue;
            }
            long last_digit = IsDigit(c) ? k : -1;
            long j = k + 1;
            while (j < run_end &&
                   (IsDigit(text[j]) || IsNumberPunctuation(text[j]) || _ui_text_is_hebrew_point(text[j]))) {
                if (IsDigit(text[j]) || _ui_text_is_hebrew_point(text[j])) {
                    last_digit = j;
                }
                ++j;
            }
            // Punctuation after the last digit or point stays outside: "12.5," gives a length of
            // 4.
            const long stop = last_digit >= 0 ? last_digit + 1 : k + 1;
            numbers.push_back(int32_t(start));
            numbers.push_back(int32_t(stop - start));
            k = j;
        }
    }
    if (!boundaries.empty()) {
        *boundaries_out = new int32_t[boundaries.size()];
        std::copy(boundaries.begin(), boundaries.end(), *boundaries_out);
    }
    *number_count = int(numbers.size() / 2);
    if (!numbers.empty()) {
        *numbers_out = new int32_t[numbers.size()];
        std::copy(numbers.begin(), numbers.end(), *numbers_out);
    }
    return int(count);
}

// Returns 1 with a new string in out, or 0 with null when there is nothing to reorder. Expects a
// single line, because the run search stops at a newline while the last run here reaches the end
// of the string.
int _ui_text_visual_order(const char16_t* text, uint32_t flags, char16_t** out) {
    *out = nullptr;
    if ((flags & UI_TEXT_VISUAL) || text == nullptr) {
        return 0;
    }
    int32_t* boundaries = nullptr;
    int32_t* numbers = nullptr;
    int number_count = 0;
    const int count = _ui_text_direction_runs(text, flags, &boundaries, &number_count, &numbers);
    if (count == 0 && number_count == 0) {
        delete[] boundaries;
        delete[] numbers;
        return 0;
    }
    std::u16string result(text);
    // Numbers are reversed first, so that reversing their run turns them back: with a
    // left-to-right base, a Hebrew letter and "12" become the letter and "21", then "12" and the
    // letter. Lengths do not change, so the boundaries stay valid.
    for (int k = 0; k < number_count; ++k) {
        const size_t start = size_t(numbers[2 * k]);
        const size_t length = size_t(numbers[2 * k + 1]);
        if (length > 1) {
            std::reverse(result.begin() + long(start), result.begin() + long(start + length));
        }
    }
    const size_t end = result.size();
    // Reverses the runs that go against the base. With UI_TEXT_RTL those are the left-to-right
    // ones, and the result lists the line from its right edge: a Hebrew letter and "12" give the
    // letter and "21".
    for (int k = 0; k < count; k += 2) {
        const size_t begin = size_t(boundaries[k]);
        const size_t stop = k + 1 < count ? size_t(boundaries[k + 1]) : end;
        ReversePieces(result, begin, stop);
    }
    // Brackets are mirrored in the right-to-left runs.
    const bool base_rtl = (flags & UI_TEXT_RTL) != 0;
    std::vector<std::pair<size_t, size_t>> rtl_runs;
    auto boundary = [&](int k) { return k < count ? size_t(boundaries[k]) : end; };
    if (!base_rtl) {
        for (int k = 0; k < count; k += 2) {
            rtl_runs.emplace_back(boundary(k), boundary(k + 1));
        }
    } else {
        rtl_runs.emplace_back(0, boundary(0));
        for (int k = 1; k < count; k += 2) {
            rtl_runs.emplace_back(boundary(k), boundary(k + 1));
        }
    }
    // Reversal happened inside the run limits, so the same limits still enclose the right-to-left
    // characters.
    for (const auto& [begin, stop] : rtl_runs) {
        for (size_t i = begin; i < stop && i < end; ++i) {
            result[i] = Mirrored(result[i]);
        }
    }
    delete[] boundaries;
    delete[] numbers;
    *out = NewText(result);
    return 1;
}

// With on zero the installed test answers 0 for every character, so none counts as a right-to-left
// letter.
void _ui_text_install_rtl_letters(int on) {
    btk_op_record record{};
    record.op[BTK_OP_ISWRTL] = reinterpret_cast<void*>(on ? RtlLetterTest : NoRtlLetters);
    btk_rtl_install_base(&record);
}
