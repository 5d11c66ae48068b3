// The chart's format texts as tokens: literal runs and "<...>" placeholders, each placeholder split
// into its sign, name, keyword, join parts and argument. The expansions of CTabelle resolve the
// placeholders of such a text pass by pass and render what is left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace celltext {

struct Placeholder {
    std::u16string raw;     // "<" to ">" as written
    bool plus = false;      // "<+NAME...>"
    std::u16string name;    // up to the first ";", "=" or "#"
    std::u16string keyword; // "#TOL" and its kin, with the "#"
    bool join = false;      // "<NAME#'SEP'#OTHER...>"
    std::u16string separator, other;
    char16_t arg_mark = 0; // ';' or '=' before the argument, 0 without one
    std::u16string arg;
};

struct Token {
    std::u16string text;                    // literal text, or the placeholder's replacement once resolved
    std::optional<Placeholder> placeholder; // unresolved placeholder
};

// A placeholder runs from a "<" to the next ">" with no "<" between; anything else is literal.
std::vector<Token> Lex(std::u16string_view text);
Placeholder ParsePlaceholder(std::u16string_view raw);

// The name as written, in lower case or in upper case.
bool NameMatches(std::u16string_view written, std::u16string_view name);

// The text behaves as the one buffer its format lives in: a value put in is part of the text for every
// later search, and what goes past the capacity is cut after each replacement.
class Text {
public:
    explicit Text(std::u16string_view text, std::size_t capacity = 256)
        : tokens_(Lex(text.substr(0, capacity ? std::min(text.size(), capacity - 1) : text.size()))),
          capacity_(capacity) {}

    std::u16string Render() const;
    std::size_t CountOpen() const;

    using Resolver = std::function<std::optional<std::u16string>(const Placeholder&)>;
    // Every placeholder that the resolver fills, left to right; the number filled.
    int Resolve(const Resolver& resolver);
    // "<NAME>" (no sign, keyword or argument) in any of the three spellings.
    int ReplacePlain(std::u16string_view name, std::u16string_view value);
    // The first argument form of the name (";" after it, unsigned before signed) and every copy of
    // that placeholder in the three spellings; the placeholder the value was made for, or none.
    std::optional<Placeholder> FirstArgumentForm(std::u16string_view name, std::u16string_view keyword = u"",
                                                 char16_t mark = u';') const;
    int ReplaceSame(const Placeholder& placeholder, std::u16string_view value);

private:
    std::vector<Token> tokens_;
    std::size_t capacity_;
};

// Cuts the text to capacity - 1 units and stores it terminated.
void Store(std::u16string_view text, char16_t* out, std::size_t capacity);

// "<" NAME ";" ARG ">" as the number forms read ARG, with the symbol in front.
std::u16string FormatNumber(const Placeholder& placeholder, double value, int own_decimals,
                            const char16_t* symbol);
// "%.*lf", or "%g" for -1; magnitudes below 0.0001 are 0.
std::u16string PlainNumber(double value, int decimals);

} // namespace celltext
