#include "pfa/pfa_glob.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One match of a pattern against a string, both as arrays of units. Patterns
// without braces run greedily, going back only to the last '*': every other
// element takes exactly one character, so an earlier star never needs to
// take more. Braces take text of varying length and commit to the first
// alternative that fits, so patterns with braces go back to every star,
// remembering for each element the first position from which it fails.
template <typename C> class GlobMatch {
public:
    GlobMatch(const C* pattern, const C* string, bool leading_dot)
        : pat_(pattern), str_(string), pn_(Length(pattern)), sn_(Length(string)), dot_(leading_dot) {}

    bool Run() { return HasBrace() ? Recursive(0, 0) : Greedy(); }
    bool RunAfterStar() { return HasBrace() ? AfterStar(0, 0) : Greedy(true); }

private:
    using U = std::make_unsigned_t<C>;
    enum class Set { kMiss, kHit, kOpen };

    static size_t Length(const C* s) {
        size_t n = 0;
        while (s[n]) {
            ++n;
        }
        return n;
    }

    bool HasBrace() const {
        for (size_t i = 0; i < pn_; ++i) {
            if (pat_[i] == C('\\')) {
                ++i;
            } else if (pat_[i] == C('{')) {
                return true;
            }
        }
        return false;
    }

    bool DotBlocks(size_t s) const { return dot_ && s == 0 && sn_ > 0 && str_[0] == C('.'); }

    // The literal at p (after an escape; a trailing '\' stands for itself)
    // and the position after it.
    C Literal(size_t p, size_t* next) const {
        if (pat_[p] == C('\\') && p + 1 < pn_) {
            *next = p + 2;
            return pat_[p + 1];
        }
        *next = p + 1;
        return pat_[p];
    }

    // p at '['; on a hit or miss *next is past the closing ']'.
    Set MatchSet(size_t p, C ch, size_t* next) const {
        size_t i = p + 1;
        bool negated = false;
        if (i < pn_ && pat_[i] == C('!')) {
            negated = true;
            ++i;
        }
        bool first = true, hit = false;
        while (true) {
            if (i >= pn_) {
                return Set::kOpen;
            }
            if (pat_[i] == C(']') && !first) {
                *next = i + 1;
                return hit != negated ? Set::kHit : Set::kMiss;
            }
            first = false;
            const C low = Literal(i, &i);
            C high = low;
            if (i + 1 < pn_ && pat_[i] == C('-') && pat_[i + 1] != C(']')) {
                high = Literal(i + 1, &i);
            }
            if (!hit && U(ch) >= U(low) && U(ch) <= U(high)) {
                hit = true;
            }
        }
    }

    // p at '{': the first alternative that matches the string at s.
    bool MatchBrace(size_t p, size_t s, size_t* p_next, size_t* s_next) const {
        size_t i = p + 1;
        while (i < pn_) {
            size_t t = s;
            bool same = true;
            while (i < pn_ && pat_[i] != C(',') && pat_[i] != C('}')) {
                if (pat_[i] != C('{')) {
                    if (same && (t >= sn_ || str_[t] != pat_[i])) {
                        same = false;
                    }
                    ++t;
                }
                ++i;
            }
            if (i >= pn_) {
                return false;
            }
            if (same) {
                while (i < pn_ && pat_[i] != C('}')) {
                    ++i;
                }
                if (i >= pn_) {
                    return false;
                }
                *p_next = i + 1;
                *s_next = t;
                return true;
            }
            if (pat_[i] == C('}')) {
                return false;
            }
            ++i;
        }
        return false;
    }

    bool Greedy(bool after_star = false) {
        size_t p = 0, s = 0;
        size_t star_p = after_star ? 0 : std::string::npos, star_s = 0;
        while (s < sn_ || p < pn_) {
            if (p < pn_) {
                const C c = pat_[p];
                if (c == C('*')) {
                    if (DotBlocks(s)) {
                        return false;
                    }
                    star_p = ++p;
                    star_s = s;
                    continue;
                }
                if (c == C('?')) {
                    if (s < sn_ && !DotBlocks(s)) {
                        ++p;
                        ++s;
                        continue;
                    }
                } else if (c == C('[')) {
                    if (s < sn_) {
                        size_t next = 0;
                        const Set r = MatchSet(p, str_[s], &next);
                        if (r == Set::kOpen) {
                            // Every way through the pattern meets this set.
                            return false;
                        }
                        if (r == Set::kHit) {
                            p = next;
                            ++s;
                            continue;
                        }
                    }
                } else {
                    size_t next = 0;
                    const C lit = Literal(p, &next);
                    if (s < sn_ && str_[s] == lit) {
                        p = next;
                        ++s;
                        continue;
                    }
                }
            }
            if (star_p == std::string::npos || star_s >= sn_) {
                return false;
            }
            s = ++star_s;
            p = star_p;
        }
        return true;
    }

    bool Recursive(size_t p, size_t s) {
        while (p < pn_) {
            const C c = pat_[p];
            if (c == C('*')) {
                if (DotBlocks(s)) {
                    return false;
                }
                return AfterStar(p + 1, s);
            }
            if (c == C('?')) {
                if (s >= sn_ || DotBlocks(s)) {
                    return false;
                }
                ++p;
                ++s;
            } else if (c == C('[')) {
                size_t next = 0;
                if (s >= sn_ || MatchSet(p, str_[s], &next) != Set::kHit) {
                    return false;
                }
                p = next;
                ++s;
            } else if (c == C('{')) {
                if (!MatchBrace(p, s, &p, &s)) {
                    return false;
                }
            } else {
                size_t next = 0;
                const C lit = Literal(p, &next);
                if (s >= sn_ || str_[s] != lit) {
                    return false;
                }
                p = next;
                ++s;
            }
        }
        return s == sn_;
    }

    bool AfterStar(size_t p, size_t s) {
        while (p < pn_ && (pat_[p] == C('*') || pat_[p] == C('?'))) {
            if (pat_[p] == C('?')) {
                if (s >= sn_) {
                    return false;
                }
                ++s;
            }
            ++p;
        }
        if (p >= pn_) {
            return true;
        }
        if (fail_from_.empty()) {
            fail_from_.assign(pn_ + 1, std::string::npos);
        }
        // Failing from s means failing from every later position too.
        if (s >= fail_from_[p]) {
            return false;
        }
        const C c = pat_[p];
        const bool any = c == C('[') || c == C('{');
        size_t next = 0;
        const C lit = any ? C(0) : Literal(p, &next);
        // A brace may match the empty text at the very end.
        const size_t end = std::min(c == C('{') ? sn_ + 1 : sn_, fail_from_[p]);
        for (size_t t = s; t < end; ++t) {
            if ((any || str_[t] == lit) && Recursive(p, t)) {
                return true;
            }
        }
        fail_from_[p] = s;
        return false;
    }

    const C* pat_;
    const C* str_;
    size_t pn_, sn_;
    bool dot_;
    std::vector<size_t> fail_from_;
};

template <typename C> int GlobRun(const C* pattern, const C* string, int leading_dot, bool after_star) {
    if (pattern == nullptr || string == nullptr) {
        return 0;
    }
    // The dot rule applies to the string's first position only, so the
    // recursive steps below run with it off.
    GlobMatch<C> match(pattern, string, leading_dot != 0);
    return (after_star ? match.RunAfterStar() : match.Run()) ? 1 : 0;
}

// Latin-1 letters are cased in the legacy running mode for these languages.
bool LatinLetterLanguage() {
    static std::atomic<int> decided{-1};
    int value = decided.load(std::memory_order_relaxed);
    if (value < 0) {
        const int code = lang_get_language();
        value = code == 2 || code == 3 || code == 5 || code == 7 || code == 19 ? 1 : 0;
        decided.store(value, std::memory_order_relaxed);
    }
    return value == 1;
}

bool UnicodeCase(char* destination, const char* source, int upper) {
    const std::u16string wide = btk::u16::widen(source);
    std::vector<char16_t> mapped(wide.size() + 1);
    int32_t length = 0;
    const int32_t rc = upper ? btk_wcs_toupper(mapped.data(), int32_t(mapped.size()), &length, wide.c_str(),
                                               int32_t(wide.size()), 1)
                             : btk_wcs_tolower(mapped.data(), int32_t(mapped.size()), &length, wide.c_str(),
                                               int32_t(wide.size()), 1);
    if (rc != 0) {
        return false;
    }
    const std::string back = btk::u16::narrow(std::u16string_view(mapped.data(), size_t(length)));
    // Simple mappings can change a character's UTF-8 length; never write
    // past the source's room.
    if (back.size() > std::strlen(source)) {
        return false;
    }
    std::memcpy(destination, back.c_str(), back.size() + 1);
    return true;
}

} // namespace

int ozm_glob_match(const char* pattern, const char* string, int leading_dot) {
    return GlobRun(pattern, string, leading_dot, false);
}

int ozm_glob_match_w(const char16_t* pattern, const char16_t* string, int leading_dot) {
    return GlobRun(pattern, string, leading_dot, false);
}

int ozm_glob_match_after_star(const char* pattern, const char* string, int leading_dot) {
    return GlobRun(pattern, string, leading_dot, true);
}

int ozm_glob_match_after_star_w(const char16_t* pattern, const char16_t* string, int leading_dot) {
    return GlobRun(pattern, string, leading_dot, true);
}

int pfa_has_wildcards(const char16_t* text) {
    for (const char16_t* p = text; p && *p; ++p) {
        if (*p == u'\\') {
            if (p[1] == 0) {
                return 0;
            }
            ++p;
        } else if (*p == u'*' || *p == u'?' || *p == u'[' || *p == u'{') {
            return 1;
        }
    }
    return 0;
}

void ConvertCase_BothEncodings(char* destination, const char* source, int upper) {
    if (destination == nullptr || source == nullptr) {
        return;
    }
    if (btk_unicode_mode()) {
        if (!UnicodeCase(destination, source, upper)) {
            std::memmove(destination, source, std::strlen(source) + 1);
            dbg_err_crash("ConvertCase_BothEncodings", "conversion failed");
        }
        return;
    }
    size_t i = 0;
    for (; source[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        unsigned char out = c;
        if (upper && c >= 'a' && c <= 'z') {
            out = static_cast<unsigned char>(c - 32);
        } else if (!upper && c >= 'A' && c <= 'Z') {
            out = static_cast<unsigned char>(c + 32);
        } else if (c >= 0x80 && LatinLetterLanguage()) {
            if (upper && c >= 0xE0 && c <= 0xFE && c != 0xF7) {
                out = static_cast<unsigned char>(c - 0x20);
            } else if (!upper && c >= 0xC0 && c <= 0xDE && c != 0xD7) {
                out = static_cast<unsigned char>(c + 0x20);
            }
        }
        destination[i] = static_cast<char>(out);
    }
    destination[i] = 0;
}

void ct_strupr(const char* source, char* destination) {
    ConvertCase_BothEncodings(destination, source, 1);
}

void ct_strlwr(const char* source, char* destination) {
    ConvertCase_BothEncodings(destination, source, 0);
}
