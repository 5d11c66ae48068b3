/*
 * Answers the wide character class and case questions from ICU's general categories and simple
 * mappings. Small predicates test a category mask; two templates wrap them into table entries, one
 * for 16-bit wide characters and one for int code points that leaves ASCII to the C runtime.
 * Callers pick a function by its place in the tables, so the order of the entries is part of the
 * interface.
 */
#include "coretools/unicode/charclass.h"

#include <unicode/uchar.h>

#include <cctype>

namespace {

constexpr uint32_t Mask(UCharCategory c) {
    return U_MASK(c);
}

constexpr uint32_t kLetters = Mask(U_UPPERCASE_LETTER) | Mask(U_LOWERCASE_LETTER) | Mask(U_TITLECASE_LETTER) |
                              Mask(U_MODIFIER_LETTER) | Mask(U_OTHER_LETTER);
constexpr uint32_t kSeparators =
    Mask(U_SPACE_SEPARATOR) | Mask(U_LINE_SEPARATOR) | Mask(U_PARAGRAPH_SEPARATOR);
constexpr uint32_t kPunct = Mask(U_CONNECTOR_PUNCTUATION) | Mask(U_DASH_PUNCTUATION) |
                            Mask(U_START_PUNCTUATION) | Mask(U_END_PUNCTUATION) |
                            Mask(U_INITIAL_PUNCTUATION) | Mask(U_FINAL_PUNCTUATION) |
                            Mask(U_OTHER_PUNCTUATION);

// U_GET_GC_MASK gives a value with the one bit of the character's category set, so a single AND
// tests many categories.
bool In(uint32_t c, uint32_t mask) {
    return (U_GET_GC_MASK(UChar32(c)) & mask) != 0;
}

// Only decimal digits count as numbers here; a Roman numeral such as U+2160 is a letter number and
// isn't alnum.
int Alnum(uint32_t c) {
    return In(c, kLetters | Mask(U_DECIMAL_DIGIT_NUMBER));
}
int Alpha(uint32_t c) {
    return In(c, kLetters);
}
// Below 0xA0 just tab and space are blank. From there on the category decides, so the no-break
// space U+00A0 is blank too.
int Blank(uint32_t c) {
    return c < 0xA0 ? (c == 0x09 || c == 0x20) : In(c, Mask(U_SPACE_SEPARATOR));
}
int Cntrl(uint32_t c) {
    return In(c, Mask(U_CONTROL_CHAR) | Mask(U_FORMAT_CHAR) | Mask(U_LINE_SEPARATOR) |
                     Mask(U_PARAGRAPH_SEPARATOR));
}
int Digit(uint32_t c) {
    return In(c, Mask(U_DECIMAL_DIGIT_NUMBER));
}
// Private-use characters are graph but not print: U+E000 passes here and fails in Print.
int Graph(uint32_t c) {
    return !In(c, Mask(U_CONTROL_CHAR) | Mask(U_FORMAT_CHAR) | Mask(U_SURROGATE) | Mask(U_UNASSIGNED) |
                      kSeparators);
}
int Lower(uint32_t c) {
    return In(c, Mask(U_LOWERCASE_LETTER));
}
int Print(uint32_t c) {
    return !In(c, Mask(U_CONTROL_CHAR) | Mask(U_FORMAT_CHAR) | Mask(U_PRIVATE_USE_CHAR) | Mask(U_SURROGATE) |
                      Mask(U_UNASSIGNED));
}
int Punct(uint32_t c) {
    return In(c, kPunct);
}
// The separators leave out tab, line feed, carriage return and the like, which ICU classes as
// controls, so these are added by value.
int Space(uint32_t c) {
    return In(c, kSeparators) || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) || c == 0x85;
}
int Upper(uint32_t c) {
    return In(c, Mask(U_UPPERCASE_LETTER));
}
// Takes decimal digits of any script, and the letters A to F in ASCII and in their fullwidth
// forms.
int Xdigit(uint32_t c) {
    return Digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || (c >= 0xFF21 && c <= 0xFF26) ||
           (c >= 0xFF41 && c <= 0xFF46);
}

// The wide classes look at the low 16 bits only.
template <int (*F)(uint32_t)> int Wide(uint32_t c) {
    // 0x10041 is thus classified like 0x41, the letter 'A'.
    return F(c & 0xFFFF);
}

// ASCII cases differ by the bit 0x20: 0x61 & ~0x20 = 0x41. U+0130 and U+0131 map to each other, so
// neither becomes an ASCII letter.
uint32_t SimpleCase(uint32_t c, bool upper) {
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z')
            return c & ~0x20u;
        if (!upper && c >= 'A' && c <= 'Z')
            return c | 0x20u;
        return c;
    }
    if (c == 0x130 || c == 0x131)
        return upper ? 0x130 : 0x131;
    return uint32_t(upper ? u_toupper(UChar32(c)) : u_tolower(UChar32(c)));
}

uint32_t WideUpper(uint32_t c) {
    return btk_towupper(c);
}
uint32_t WideLower(uint32_t c) {
    return btk_towlower(c);
}

// Code points given as an int: the C runtime's classes below 0x80, ICU above (blank always ICU).
template <int (*Crt)(int), int (*F)(uint32_t)> int IntClass(int c) {
    // The C runtime's functions are defined just for small values and EOF, so larger code points
    // must not reach them. A negative value belongs to no class.
    if (c >= 0 && c < 0x80)
        return Crt(c) != 0;
    return c < 0 ? 0 : F(uint32_t(c));
}
int IntBlank(int c) {
    return c < 0 ? 0 : Blank(uint32_t(c));
}
int IntUpper(int c) {
    return (c >= 0 && c < 0x80) ? std::toupper(c) : int(SimpleCase(uint32_t(c), true));
}
int IntLower(int c) {
    return (c >= 0 && c < 0x80) ? std::tolower(c) : int(SimpleCase(uint32_t(c), false));
}

} // namespace

// The entries must stay in the same order as the names in FillClassKeys, since both are addressed
// by the same class number.
const btkWideClassFn btk_wide_class_table[12] = {Wide<Alnum>, Wide<Alpha>, Wide<Blank>, Wide<Cntrl>,
                                                 Wide<Digit>, Wide<Graph>, Wide<Lower>, Wide<Print>,
                                                 Wide<Punct>, Wide<Space>, Wide<Upper>, Wide<Xdigit>};
const btkWideCaseFn btk_wide_case_table[2] = {WideUpper, WideLower};

const btkIntClassFn btk_int_class_table[12] = {
    IntClass<isalnum, Alnum>, IntClass<isalpha, Alpha>, IntBlank,
    IntClass<iscntrl, Cntrl>, IntClass<isdigit, Digit>, IntClass<isgraph, Graph>,
    IntClass<islower, Lower>, IntClass<isprint, Print>, IntClass<ispunct, Punct>,
    IntClass<isspace, Space>, IntClass<isupper, Upper>, IntClass<isxdigit, Xdigit>};
const btkIntCaseFn btk_int_case_table[2] = {IntUpper, IntLower};

// The argument and the result are both cut to 16 bits, so the answer always fits a UTF-16 unit.
uint32_t btk_towupper(uint32_t c) {
    return SimpleCase(c & 0xFFFF, true) & 0xFFFF;
}
uint32_t btk_towlower(uint32_t c) {
    return SimpleCase(c & 0xFFFF, false) & 0xFFFF;
}

int ct_char_direction(uint32_t c) {
    return int(u_charDirection(UChar32(c)));
}
