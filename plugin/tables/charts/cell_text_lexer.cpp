#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/charts/cell_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace celltext {

namespace {

std::u16string ascii_case(std::u16string_view text, bool upper) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (upper && c >= u'a' && c <= u'z') {
            c = char16_t(c - u'a' + u'A');
        } else if (!upper && c >= u'A' && c <= u'Z') {
            c = char16_t(c - u'A' + u'a');
        }
    }
    return out;
}

bool same_spelling(std::u16string_view written, std::u16string_view wanted) {
    return written == wanted || written == ascii_case(wanted, false) || written == ascii_case(wanted, true);
}

} // namespace

Placeholder ParsePlaceholder(std::u16string_view raw) {
    Placeholder p;
    p.raw = std::u16string(raw);
    std::u16string_view inner = raw.substr(1, raw.size() - 2);
    if (!inner.empty() && inner[0] == u'+') {
        p.plus = true;
        inner.remove_prefix(1);
    }
    std::size_t end = inner.find_first_of(u";=#");
    p.name = std::u16string(inner.substr(0, end));
    if (end == std::u16string_view::npos) {
        return p;
    }
    std::u16string_view rest = inner.substr(end);
    if (rest[0] == u'#') {
        if (rest.size() > 1 && rest[1] == u'\'') {
            std::size_t close = rest.find(u"'#", 2);
            if (close != std::u16string_view::npos) {
                p.join = true;
                p.separator = std::u16string(rest.substr(2, close - 2));
                rest.remove_prefix(close + 2);
                std::size_t semicolon = rest.find(u';');
                p.other = std::u16string(rest.substr(0, semicolon));
                rest =
                    semicolon == std::u16string_view::npos ? std::u16string_view() : rest.substr(semicolon);
            }
        } else {
            std::size_t semicolon = rest.find(u';');
            p.keyword = std::u16string(rest.substr(0, semicolon));
            rest = semicolon == std::u16string_view::npos ? std::u16string_view() : rest.substr(semicolon);
        }
    }
    if (!rest.empty() && (rest[0] == u';' || rest[0] == u'=')) {
        p.arg_mark = rest[0];
        p.arg = std::u16string(rest.substr(1));
    }
    return p;
}

std::vector<Token> Lex(std::u16string_view text) {
    std::vector<Token> tokens;
    std::u16string literal;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t close = text[i] == u'<' ? text.find(u'>', i) : std::u16string_view::npos;
        std::size_t reopen = text[i] == u'<' ? text.find(u'<', i + 1) : std::u16string_view::npos;
        if (close == std::u16string_view::npos || (reopen != std::u16string_view::npos && reopen < close)) {
            literal.push_back(text[i++]);
            continue;
        }
        if (!literal.empty()) {
            tokens.push_back({std::move(literal), std::nullopt});
            literal.clear();
        }
        tokens.push_back({u"", ParsePlaceholder(text.substr(i, close - i + 1))});
        i = close + 1;
    }
    if (!literal.empty()) {
        tokens.push_back({std::move(literal), std::nullopt});
    }
    return tokens;
}

bool NameMatches(std::u16string_view written, std::u16string_view name) {
    return !name.empty() && same_spelling(written, name);
}

std::u16string Text::Render() const {
    std::u16string out;
    for (const Token& t : tokens_) {
        out += t.placeholder ? t.placeholder->raw : t.text;
    }
    return out;
}

std::size_t Text::CountOpen() const {
    std::u16string all = Render();
    return std::size_t(std::count(all.begin(), all.end(), u'<'));
}

int Text::Resolve(const Resolver& resolver) {
    int filled = 0;
    bool brackets = false;
    for (Token& t : tokens_) {
        if (!t.placeholder) {
            continue;
        }
        if (std::optional<std::u16string> value = resolver(*t.placeholder)) {
            brackets = brackets || value->find_first_of(u"<>") != std::u16string::npos;
            t.text = std::move(*value);
            t.placeholder.reset();
            ++filled;
        }
    }
    if (filled == 0) {
        return 0;
    }
    // Later searches see the values as text: a "<" or ">" put in can open or close a placeholder.
    std::u16string all = Render();
    bool cut = capacity_ != 0 && all.size() > capacity_ - 1;
    if (cut) {
        all.resize(capacity_ - 1);
    }
    if (brackets || cut) {
        tokens_ = Lex(all);
    }
    return filled;
}

int Text::ReplacePlain(std::u16string_view name, std::u16string_view value) {
    return Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        if (!p.plus && p.keyword.empty() && !p.join && p.arg_mark == 0 && NameMatches(p.name, name)) {
            return std::u16string(value);
        }
        return std::nullopt;
    });
}

std::optional<Placeholder> Text::FirstArgumentForm(std::u16string_view name, std::u16string_view keyword,
                                                   char16_t mark) const {
    for (bool plus : {false, true}) {
        for (int spelling = 0; spelling < 3; ++spelling) {
            auto spelled = [&](std::u16string_view s) {
                return spelling == 0 ? std::u16string(s) : ascii_case(s, spelling == 1);
            };
            for (const Token& t : tokens_) {
                const std::optional<Placeholder>& p = t.placeholder;
                if (p && p->plus == plus && p->arg_mark == mark && !p->join && p->name == spelled(name) &&
                    p->keyword == spelled(keyword)) {
                    return p;
                }
            }
        }
    }
    return std::nullopt;
}

int Text::ReplaceSame(const Placeholder& placeholder, std::u16string_view value) {
    return Resolve([&](const Placeholder& p) -> std::optional<std::u16string> {
        if (same_spelling(p.raw, placeholder.raw)) {
            return std::u16string(value);
        }
        return std::nullopt;
    });
}

void Store(std::u16string_view text, char16_t* out, std::size_t capacity) {
    btk::u16::copy(out, capacity, text);
}

std::u16string PlainNumber(double value, int decimals) {
    double shown = std::fabs(value) < 0.0001 ? 0.0 : value;
    char text[512];
    if (decimals == -1) {
        std::snprintf(text, sizeof text, "%g", shown);
    } else {
        std::snprintf(text, sizeof text, "%.*f", decimals, shown);
    }
    return btk::u16::widen(text);
}

std::u16string FormatNumber(const Placeholder& placeholder, double value, int own_decimals,
                            const char16_t* symbol) {
    char16_t scratch[256];
    Store(placeholder.raw, scratch, 256);
    double shown = std::fabs(value) < 0.0001 ? 0.0 : value;
    std::u16string name = placeholder.name + placeholder.keyword;
    CUtilities::FormatLimits(scratch, 256, name.c_str(), shown, own_decimals, symbol ? 1 : 0, symbol);
    return std::u16string(btk::u16::view(scratch));
}

} // namespace celltext
