// The '*' walk shared by the name-pattern matchers: each matcher gives its own rule for every other
// element, and this walk keeps the time linear in the text for a given pattern.
#pragma once

namespace btk {

// Matches text against pat, where '*' takes any run of characters (none too) and every other element
// takes exactly one. step(t) is the byte length of the character at t (t not at the end);
// element(p, t) is the pattern after the element at p when it takes the character at t, else
// nullptr. Only the last '*' ever takes more: an earlier one taking more could only shift the text
// that the later one already tried, so no other way back is needed.
template <class Step, class Element>
bool star_match(const char* pat, const char* text, Step step, Element element) {
    const char* star = nullptr;  // the pattern after the last '*'
    const char* taken = nullptr; // the end of the text that '*' takes
    while (true) {
        if (*pat == '*') {
            while (*pat == '*')
                ++pat;
            if (!*pat)
                return true;
            star = pat;
            taken = text;
            continue;
        }
        if (!*pat && !*text)
            return true;
        if (*pat && *text) {
            if (const char* next = element(pat, text)) {
                pat = next;
                text += step(text);
                continue;
            }
        }
        if (!star || !*taken)
            return false;
        taken += step(taken);
        text = taken;
        pat = star;
    }
}

// The rule of the directory searches (btk_findfirst64): '*' and '?' take characters, '?' exactly one
// byte, and the other bytes match with ASCII letters folded.
bool find_name_matches(const char* pattern, const char* name);

} // namespace btk
