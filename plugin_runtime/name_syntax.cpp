/*
 * Tests, quotes, splits, escapes, renames and searches names and command words, mostly as
 * zero-terminated wide text. The validity tests come down to one character rule, widened by
 * process-wide state: the non-ASCII flags and the set of extra characters. A caller that changes
 * this state should put it back, since later tests depend on it; the tests for needed quotes
 * ignore it. Quoting and tokenizing are counterparts, as are escaping and unescaping. Results go
 * either into newly allocated text or into the caller's buffer, which must be large enough where
 * no size is passed.
 */
#include "plugin_runtime/name_syntax.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/unicode/charclass.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_non_ascii_set = 0;
int g_non_ascii_enabled = 0;
// Derived value: 1 only while both flags above are non-zero. Both setters recompute it, so it must
// not be assigned anywhere else.
int g_non_ascii = 0;
std::u16string g_extras;
int g_extras_active = 0;
int g_str_flag = 0;

// The pattern and template of a wild-card rename hold at most this many "*".
constexpr size_t kMaxStars = 64;

bool ascii_alnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool name_char(char16_t c, int non_ascii) {
    return ascii_alnum(c) || c == u'_' || c == u'-' || (non_ascii != 0 && c >= 128);
}

// The character set of a name that needs no quotes.
bool plain_name_char(char16_t c) {
    return ascii_alnum(c) || c >= 128 || c == u'_' || c == u'-';
}

bool is_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool in(const char16_t* set, char16_t c) {
    return set != nullptr && ct_wcschr(set, c) != nullptr;
}

// The size counts the terminator and is in bytes, two for each char16_t.
char16_t* wide_copy(const std::u16string& text) {
    auto* out = static_cast<char16_t*>(getmem(static_cast<int32_t>((text.size() + 1) * sizeof(char16_t))));
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return out;
}

// Writes each `a` as `b`, and puts the escape before a `b` or escape that was already there so the
// two can be told apart. With a blank, "_" and "\" as the three characters, "a b_c" becomes
// "a_b\_c".
template <class C> std::basic_string<C> escaped(const C* text, C a, C b, C escape) {
    std::basic_string<C> out;
    for (; *text != 0; ++text) {
        if (*text == a) {
            out += b;
            continue;
        }
        if (*text == b || *text == escape)
            out += escape;
        out += *text;
    }
    return out;
}

// Undoes escaped() when `a` and `b` are passed in swapped order: with "_", a blank and "\",
// "a_b\_c" becomes "a b_c" again. An escaped character is taken literally, and a lone escape at
// the end is dropped.
template <class C> std::basic_string<C> unescaped(const C* text, C a, C b, C escape) {
    std::basic_string<C> out;
    for (; *text != 0; ++text) {
        if (*text == escape && text[1] != 0)
            out += *++text;
        else if (*text == escape)
            break;
        else
            out += *text == a ? b : *text;
    }
    return out;
}

std::u16string lowered(const char16_t* text) {
    std::u16string out(text);
    for (char16_t& c : out)
        c = static_cast<char16_t>(btk_towlower(c));
    return out;
}

bool same_wide(const char16_t* a, const char16_t* b, int exact) {
    return exact ? ct_wcscmp(a, b) == 0 : lowered(a) == lowered(b);
}

int upper(char c) {
    // toupper is undefined for negative values other than EOF, which a plain char from 128 up can
    // be.
    return std::toupper(static_cast<unsigned char>(c));
}

bool same_narrow(const char* a, const char* b, int exact) {
    return exact ? std::strcmp(a, b) == 0 : str_compare_nocase(a, b) == 0;
}

void cut_trailing(char16_t* text, bool (*cut)(char16_t)) {
    size_t n = ct_wcslen(text);
    while (n > 0 && cut(text[n - 1]))
        text[--n] = 0;
}

// A carriage return is not in this set, so cutting stops at one; wstr_cut_trailing_cr_w removes
// those.
bool blank_tab_or_lf(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

extern "C" {

int name_non_ascii_set(int flag) {
    const int old = g_non_ascii_set;
    g_non_ascii_set = flag;
    g_non_ascii = g_non_ascii_set != 0 && g_non_ascii_enabled != 0;
    return old;
}

int name_non_ascii_enable(int flag) {
    const int old = g_non_ascii_enabled;
    g_non_ascii_enabled = flag;
    g_non_ascii = g_non_ascii_set != 0 && g_non_ascii_enabled != 0;
    return old;
}

// Gives the flag as it was set, even while the enabling flag is off; name_non_ascii_active tells
// whether both hold.
int name_non_ascii_get() {
    return g_non_ascii_set;
}

int name_non_ascii_active() {
    return g_non_ascii;
}

int name_char_ok_active_w(char16_t c) {
    return name_char(c, g_non_ascii) ? 1 : 0;
}

int name_char_ok_active(char c) {
    return name_char_ok_active_w(static_cast<unsigned char>(c));
}

int name_char_or_digit(char16_t c, int mode) {
    if (mode == 0)
        return name_char_ok_active_w(c);
    return ascii_alnum(c) || c >= 128 || name_char(c, g_non_ascii) ? 1 : 0;
}

int char_is_name_char_narrow(char c) {
    return name_char(static_cast<unsigned char>(c), 0) ? 1 : 0;
}

// Returns only whether extras were active before. A caller that needs the old characters back must
// use name_extras_set, which can copy them.
int name_extras_set_wildcards() {
    const int old = g_extras_active;
    g_extras = u"*?$";
    g_extras_active = 1;
    return old;
}

int name_extras_clear() {
    g_extras.clear();
    g_extras_active = 0;
    return 0;
}

int name_extras_set(const char16_t* extras, char16_t** old_extras) {
    const int old = g_extras_active;
    // The copy is taken before the set is replaced, and is an allocated empty text when there were
    // no extras.
    if (old_extras != nullptr)
        *old_extras = wide_copy(g_extras);
    g_extras = extras != nullptr ? extras : u"";
    g_extras_active = extras != nullptr && *extras != 0;
    return old;
}

int name_extras_has(char16_t c) {
    return g_extras_active != 0 && g_extras.find(c) != std::u16string::npos ? 1 : 0;
}

// Counts the leading characters that form a valid name. Null, empty text and a leading "-" give 0,
// though "-" is allowed further on.
int32_t name_valid_length(const char16_t* name, int non_ascii) {
    if (name == nullptr || *name == 0 || *name == u'-')
        return 0;
    const size_t n = ct_wcslen(name);
    // The "<...>" suffix is recognized only while extras are active and "<" is not one of them; as
    // an extra it counts as an ordinary character.
    const bool brackets = g_extras_active != 0 && name_extras_has(u'<') == 0;
    bool open = false;
    size_t at = 0;
    for (; at < n; ++at) {
        const char16_t c = name[at];
        // The suffix needs at least one character before it, so "<m8>" gives 0.
        if (brackets && at > 0) {
            if (c == u'<' && !open) {
                open = true;
                continue;
            }
            if (c == u'>' && open) {
                open = false;
                // The suffix must end the name: "bolt<m8>" gives its full 8, while "bolt<m8>x"
                // stops at the ">" and gives 7.
                if (at + 1 < n)
                    break;
                continue;
            }
        }
        if (!name_char(c, non_ascii) && name_extras_has(c) == 0)
            break;
    }
    // An unclosed "<" takes one off, so the result falls short even when the loop reached the end.
    // "bolt<m8" has 7 characters and gives 6, which name_has_invalid_char reports as invalid.
    return static_cast<int32_t>(open ? at - 1 : at);
}

int32_t name_valid_length_active(const char16_t* name) {
    return name_valid_length(name, g_non_ascii);
}

int name_has_invalid_char(const char16_t* name, int non_ascii) {
    // Empty text compares 0 with 0 and so counts as having no invalid character.
    return static_cast<size_t>(name_valid_length(name, non_ascii)) < ct_wcslen(name) ? 1 : 0;
}

int name_has_invalid_char_active(const char16_t* name) {
    return name_has_invalid_char(name, g_non_ascii);
}

int name_has_invalid_char_narrow(const char* name, int non_ascii) {
    std::u16string wide;
    for (const char* p = name; *p != 0; ++p)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return name_has_invalid_char(wide.c_str(), non_ascii);
}

int name_has_invalid_char_narrow_active(const char* name) {
    return name_has_invalid_char_narrow(name, g_non_ascii);
}

// Characters from 128 up need no quotes here, whatever the non-ASCII flags say. With `dash_rule` a
// leading "-" asks for quotes.
int name_needs_quotes_w(const char16_t* name, int dash_rule) {
    if (*name == 0)
        return 0;
    if (dash_rule != 0 && *name == u'-')
        return 1;
    for (; *name != 0; ++name)
        if (!plain_name_char(*name))
            return 1;
    return 0;
}

int name_needs_quotes_dash_w(const char16_t* name) {
    return name_needs_quotes_w(name, 1);
}

int name_needs_quotes_dotted_w(const char16_t* name) {
    if (*name == 0)
        return 0;
    if (*name == u'-')
        return 1;
    // The first character is tested only for "-". After it dots and double quotes are accepted
    // too, so "bolt.prt" needs no quotes but "my bolt" does.
    for (++name; *name != 0; ++name)
        if (!plain_name_char(*name) && *name != u'"' && *name != u'.')
            return 1;
    return 0;
}

int name_needs_quotes_spaced_w(const char16_t* name) {
    for (; *name != 0; ++name)
        if (!plain_name_char(*name) && !is_space(*name))
            return 1;
    return 0;
}

int is_quote_char(char16_t c) {
    return c == u'"' || c == u'\'' ? 1 : 0;
}

// Drops one leading quote and one closing quote, of either kind and without asking that they
// match. Empty text returns before `out` is written, so a separate buffer must already hold a
// terminator.
void str_unquote_w(const char16_t* text, char16_t* out) {
    if (*text == 0)
        return;
    if (is_quote_char(*text))
        ++text;
    size_t end = ct_wcslen(text);
    size_t last = end;
    // Blanks and TABs after a closing quote go with it, but without a closing quote they are kept:
    // `"abc"  ` gives "abc", while `"abc  ` keeps its two blanks.
    while (last > 0 && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    if (last > 0 && is_quote_char(text[last - 1]))
        end = last - 1;
    // memmove allows `out` to be the text itself, where source and target overlap by all but one
    // character.
    std::memmove(out, text, end * sizeof(char16_t));
    out[end] = 0;
}

int32_t str_copy_doubling_backslash_w(const char16_t* source, char16_t* destination, int32_t size) {
    // Copying in place is refused because the output can grow and would overwrite source
    // characters not yet read.
    if (source == nullptr || destination == nullptr || source == destination || size <= 0)
        return NAME_TEXT_BAD_ARGUMENTS;
    int32_t used = 0;
    for (; *source != 0; ++source) {
        // One place is held back for the terminator, so a truncated copy is still terminated.
        if (used + 1 >= size) {
            destination[used] = 0;
            return NAME_TEXT_TRUNCATED;
        }
        destination[used++] = *source;
        if (*source == u'\\' && used + 1 < size)
            destination[used++] = u'\\';
    }
    destination[used] = 0;
    return NAME_TEXT_DONE;
}

// Takes the next token and moves `*text` behind it. Quotes are removed and protect separators:
// from `"my part" x` the token is `my part`. Inside one kind of quote the other is an ordinary
// character.
int32_t str_next_token_w(const char16_t** text, const char16_t* separators, int32_t size, char16_t* token) {
    if (separators == nullptr)
        separators = u" \t";
    // A quote as separator would be ambiguous with its grouping role. A null `*text` is refused
    // too, so a caller's loop must stop once the end has been signalled by null.
    if (text == nullptr || *text == nullptr || token == nullptr || size <= 0 || in(separators, u'"') ||
        in(separators, u'\''))
        return NAME_TEXT_BAD_ARGUMENTS;
    const char16_t* p = *text;
    while (*p != 0 && in(separators, *p))
        ++p;
    bool double_quoted = false;
    bool single_quoted = false;
    int32_t used = 0;
    for (; *p != 0; ++p) {
        if (!double_quoted && !single_quoted && in(separators, *p))
            break;
        if (*p == u'"' && !single_quoted) {
            double_quoted = !double_quoted;
            continue;
        }
        if (*p == u'\'' && !double_quoted) {
            single_quoted = !single_quoted;
            continue;
        }
        if (used + 1 >= size) {
            token[used] = 0;
            return NAME_TEXT_TRUNCATED;
        }
        token[used++] = *p;
    }
    token[used] = 0;
    // `*text` moves only on success; after truncation or an open quote the same token can be read
    // again with other arguments. Null marks the end, but trailing separators leave a non-null
    // rest whose next token is empty.
    if (double_quoted || single_quoted)
        return NAME_TEXT_OPEN_QUOTE;
    *text = *p != 0 ? p : nullptr;
    return NAME_TEXT_DONE;
}

int32_t str_quote_if_needed_w(const char16_t* text, const char16_t* separators, int32_t size, char16_t* out) {
    if (separators == nullptr)
        separators = u" \t";
    if (text == nullptr || out == nullptr || size <= 0 || in(separators, u'"') || in(separators, u'\''))
        return NAME_TEXT_BAD_ARGUMENTS;
    const size_t n = ct_wcslen(text);
    // Text that would not fit even without quotes is a bad argument; truncation is reported only
    // when the quotes are what does not fit.
    if (n >= static_cast<size_t>(size))
        return NAME_TEXT_BAD_ARGUMENTS;
    bool has_separator = false;
    bool has_double = false;
    bool has_single = false;
    const char16_t* first_quote = nullptr;
    for (const char16_t* p = text; *p != 0; ++p) {
        has_separator = has_separator || in(separators, *p);
        has_double = has_double || *p == u'"';
        has_single = has_single || *p == u'\'';
        if (first_quote == nullptr && is_quote_char(*p))
            first_quote = p;
    }
    // Empty text also comes this way and is written without quotes.
    if (!has_separator && !has_double && !has_single) {
        std::memcpy(out, text, (n + 1) * sizeof(char16_t));
        return NAME_TEXT_DONE;
    }
    // Two quotes and the terminator: "my part" has 7 characters and needs a size of 10. `out` is
    // not written on this return.
    if (n + 3 > static_cast<size_t>(size))
        return NAME_TEXT_TRUNCATED;
    std::u16string quoted;
    if (!has_double || !has_single) {
        // With one kind of quote in the text the other kind encloses it, so nothing inside needs
        // changing.
        const char16_t q = has_double ? u'\'' : u'"';
        quoted = q + std::u16string(text) + q;
    } else {
        // A quote of the current kind is written inside the other kind, so a tokenizer gets it back.
        char16_t q = *first_quote == u'"' ? u'\'' : u'"';
        quoted += q;
        for (const char16_t* p = text; *p != 0; ++p) {
            // Closes the running quote and opens the other kind before the character that would
            // have ended it. For `a"b'c` the result is `'a"b'"'c"`, which str_next_token_w joins
            // back into one token.
            if (*p == q) {
                quoted += q;
                q = q == u'"' ? u'\'' : u'"';
                quoted += q;
            }
            quoted += *p;
        }
        quoted += q;
    }
    // Each change of kind adds two more characters, so the earlier test is not enough: the 5
    // characters of `a"b'c` need a size of 10, not 8.
    if (quoted.size() + 1 > static_cast<size_t>(size)) {
        *out = 0;
        return NAME_TEXT_TRUNCATED;
    }
    std::memcpy(out, quoted.c_str(), (quoted.size() + 1) * sizeof(char16_t));
    return NAME_TEXT_DONE;
}

char* str_escape(const char* text, char a, char b, char escape) {
    return ct_strdup(escaped(text, a, b, escape).c_str());
}

char* str_unescape(const char* text, char a, char b, char escape) {
    return ct_strdup(unescaped(text, a, b, escape).c_str());
}

char16_t* str_escape_w(const char16_t* text, char16_t a, char16_t b, char16_t escape) {
    return wide_copy(escaped(text, a, b, escape));
}

char16_t* str_unescape_w(const char16_t* text, char16_t a, char16_t b, char16_t escape) {
    return wide_copy(unescaped(text, a, b, escape));
}

char16_t* wstr_replace_char(const char16_t* text, char16_t c, char16_t replacement) {
    std::u16string out(text);
    for (char16_t& unit : out)
        if (unit == c)
            unit = replacement;
    return wide_copy(out);
}

// Cuts the pattern at its stars and finds the pieces in order. With "old_*", "new_*" and
// "old_bolt" the star takes "bolt" and `out` gets "new_bolt". On 0 `out` is not written.
int wildcard_rename_w(const char16_t* pattern, const char16_t* templ, const char16_t* input, char16_t* out) {
    // The "$" added to pattern and input ties the last piece to the end of the input, so "*b"
    // matches "abab" and not just its first "ab".
    const std::u16string pat = std::u16string(pattern) + u'$';
    const std::u16string tpl(templ);
    const std::u16string text = std::u16string(input) + u'$';
    std::vector<std::u16string> pieces(1);
    for (char16_t c : pat) {
        if (c == u'*')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    const size_t stars = pieces.size() - 1;
    size_t template_stars = 0;
    for (char16_t c : tpl)
        template_stars += c == u'*';
    // Captures are used by position, so pattern and template need the same number of stars.
    if (stars != template_stars || stars > kMaxStars)
        return 0;
    if (text.compare(0, pieces[0].size(), pieces[0]) != 0)
        return 0;
    std::vector<std::u16string> captures;
    size_t at = pieces[0].size();
    for (size_t i = 1; i < pieces.size(); ++i) {
        // Each star takes the shortest run up to the next piece, and an earlier choice is not
        // tried again. Of two adjacent stars the first takes nothing.
        const size_t found = text.find(pieces[i], at);
        if (found == std::u16string::npos)
            return 0;
        captures.push_back(text.substr(at, found - at));
        at = found + pieces[i].size();
    }
    // Without stars no search has run, and this test makes the match cover the whole input.
    if (at != text.size())
        return 0;
    std::u16string result;
    size_t next = 0;
    for (char16_t c : tpl) {
        if (c == u'*')
            result += captures[next++];
        else
            result += c;
    }
    std::memcpy(out, result.c_str(), (result.size() + 1) * sizeof(char16_t));
    return 1;
}

// Tells two failures apart: -1 for an empty `sub`, -2 when it does not occur. The narrow searches
// return 0 for an empty `sub` and -1 when nothing is found.
int32_t wcs_index(const char16_t* text, const char16_t* sub) {
    if (*sub == 0)
        return -1;
    const int32_t at = ct_wcs_find(text, sub);
    return at >= 0 ? at : -2;
}

int32_t str_index(const char* text, const char* sub) {
    const char* found = std::strstr(text, sub);
    return found != nullptr ? static_cast<int32_t>(found - text) : -1;
}

int32_t str_index_nocase(const char* text, const char* sub) {
    const size_t n = std::strlen(sub);
    const size_t length = std::strlen(text);
    // Adding on the left avoids the unsigned wrap that `length - n` would give when `sub` is
    // longer than the text.
    for (size_t at = 0; at + n <= length; ++at)
        if (str_compare_nocase_n(text + at, sub, static_cast<int32_t>(n)) == 0)
            return static_cast<int32_t>(at);
    return -1;
}

int32_t wstr_array_find(const char16_t* const* array, int32_t count, const char16_t* text, int exact) {
    // A count of 0 makes the last index -1, so the loop does not run and the result is -1.
    return wstr_array_find_range(array, 0, count - 1, text, exact);
}

int32_t wstr_array_find_range(const char16_t* const* array, int32_t first, int32_t last, const char16_t* text,
                              int exact) {
    for (int32_t i = first; i <= last; ++i) {
        if (array[i] != nullptr && same_wide(array[i], text, exact))
            return i;
    }
    return -1;
}

int32_t wstr_array_find_containing(const char16_t* const* array, int32_t count, int32_t start,
                                   const char16_t* text, int exact) {
    // The sought text is lowered once, before the loop. Empty text is contained in any element, so
    // the first non-null one from `start` on is returned.
    const std::u16string sought = exact ? std::u16string(text) : lowered(text);
    for (int32_t i = start; i < count; ++i) {
        if (array[i] != nullptr &&
            (exact ? std::u16string(array[i]) : lowered(array[i])).find(sought) != std::u16string::npos)
            return i;
    }
    return -1;
}

int32_t str_array_find(const char* const* array, int32_t count, const char* text, int exact) {
    for (int32_t i = 0; i < count; ++i) {
        if (array[i] != nullptr && same_narrow(array[i], text, exact))
            return i;
    }
    return -1;
}

int32_t str_arrays_find_pair(const char* const* names, const char* name, const char* const* values,
                             const char* value, int32_t count, int exact) {
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] != nullptr && values[i] != nullptr && same_narrow(names[i], name, exact) &&
            same_narrow(values[i], value, exact))
            return i;
    }
    return -1;
}

int wstr_arrays_compare(const char16_t* const* a, const char16_t* const* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // A null element compares as empty text, so null and "" are equal here.
        const int d = ct_wcscmp(a[i] != nullptr ? a[i] : u"", b[i] != nullptr ? b[i] : u"");
        if (d != 0)
            return d;
    }
    return 0;
}

int str_flag_set(int flag) {
    const int old = g_str_flag;
    g_str_flag = flag;
    return old;
}

int str_flag_get() {
    return g_str_flag;
}

int str_compare_nocase(const char* a, const char* b) {
    return str_compare_nocase_n(a, b, INT32_MAX);
}

int str_compare_nocase_n(const char* a, const char* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i, ++a, ++b) {
        // Returns the difference of the upper-case values: "abc" against "ABD" gives 'C' - 'D',
        // which is -1.
        if (*a != *b && upper(*a) != upper(*b))
            return upper(*a) - upper(*b);
        // The characters are equal at this point, so a zero in `a` means that both texts end here.
        if (*a == 0)
            return 0;
    }
    return 0;
}

// Drops characters that are neither printable nor white space. The result points at the terminator
// written, so a further call can append there. The write position never passes the read position,
// which lets source and destination be the same buffer.
char* str_copy_printable(const char* source, char* destination) {
    for (; *source != 0; ++source) {
        const unsigned char c = static_cast<unsigned char>(*source);
        if (std::isprint(c) || std::isspace(c))
            *destination++ = *source;
    }
    *destination = '\0';
    return destination;
}

void wstr_trim_w(char16_t* text) {
    const char16_t* start = text;
    while (is_space(*start))
        ++start;
    // The regions overlap, hence memmove; the extra unit carries the terminator along.
    std::memmove(text, start, (ct_wcslen(start) + 1) * sizeof(char16_t));
    cut_trailing(text, blank_tab_or_lf);
}

void wstr_trim_right_w(char16_t* text) {
    cut_trailing(text, is_space);
}

int wstr_cut_trailing_blanks_w(char16_t* text) {
    cut_trailing(text, blank_tab_or_lf);
    return 0;
}

int wstr_cut_trailing_cr_w(char16_t* text) {
    // A lambda without captures converts to the plain function pointer that cut_trailing takes.
    cut_trailing(text, [](char16_t c) { return c == u'\r'; });
    return 0;
}

void wstr_skip_space_w(const char16_t** text) {
    // The terminator is not a space, so the loop ends there at the latest.
    while (is_space(**text))
        ++*text;
}

// Replaces four symbol characters in place, but only between a character 1 and the next 2, or the
// end of the text if no 2 follows. The markers stay, so the length is unchanged: a "t" between
// them becomes a double quote, one outside stays "t".
int span_symbol_map_w(char16_t* text) {
    bool inside = false;
    for (; *text != 0; ++text) {
        if (*text == 1) {
            inside = true;
        } else if (*text == 2) {
            inside = false;
        } else if (inside) {
            switch (*text) {
            case u't':
                *text = u'"';
                break;
            case u'u':
                *text = u'!';
                break;
            case u' ':
                *text = u'~';
                break;
            case u'b':
                *text = u'l';
                break;
            default:
                break;
            }
        }
    }
    return 0;
}

} // extern "C"
