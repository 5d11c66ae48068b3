// Font description strings ("menufont", "+2", "bold italic", "dejavu sans, bold, 12"), the size and
// style expressions inside them, and the configured font of each named kind.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/lang/lang.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kKindNames[] = {"default",  "menu",  "popuphelp", "message",
                                      "titlebar", "fixed", "desktop"};
constexpr int kKinds = 7;

struct ConfigEntry {
    int kind;
    int fallback;
    int scaled_size; // 0 not computed yet, -1 none
};
// In the system font table's order.
ConfigEntry config_table[] = {{UI_FONT_DEFAULT, UI_FONT_KIND_END, 0}, {UI_FONT_MENU, UI_FONT_DEFAULT, 0},
                              {UI_FONT_DESKTOP, UI_FONT_DEFAULT, 0},  {UI_FONT_POPUPHELP, UI_FONT_DEFAULT, 0},
                              {UI_FONT_MESSAGE, UI_FONT_DEFAULT, 0},  {UI_FONT_TITLEBAR, UI_FONT_DEFAULT, 0},
                              {UI_FONT_FIXED, UI_FONT_KIND_END, 0}};

ConfigEntry* ConfigOf(int kind) {
    for (ConfigEntry& e : config_table) {
        if (e.kind == kind) {
            return &e;
        }
    }
    return nullptr;
}

// The description configured for a kind: the environment, then the bound function.
const char* DescriptionOf(int kind) {
    std::string variable = std::string("UI_") + kKindNames[kind] + "_FONT";
    for (char& c : variable) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (const char* value = std::getenv(variable.c_str())) {
        return value;
    }
    const std::string function = std::string("get_dialog_") + kKindNames[kind] + "_font";
    if (ozm_is_bound(function.c_str()) != 0) {
        using spec_fn = const char* (*)();
        return reinterpret_cast<spec_fn>(reinterpret_cast<void (*)()>(ozm_call(function.c_str())))();
    }
    return nullptr;
}

bool IsSizeCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '<' || c == '=' || c == '>' ||
           std::isspace(static_cast<unsigned char>(c));
}

// Finds the word; *cleared is set when a '-' stands right before it.
bool HasWord(const std::string& token, const char* word, bool* cleared) {
    const size_t at = token.find(word);
    if (at == std::string::npos) {
        return false;
    }
    *cleared = at > 0 && token[at - 1] == '-';
    return true;
}

std::string FamilyOf(DBHandle font) {
    DBHandle family = DB_NULL_HANDLE;
    _ui_krn_font_get_info(font, &family, nullptr, nullptr, nullptr);
    const char* name = family != DB_NULL_HANDLE ? db_key_name(family) : nullptr;
    return name != nullptr ? name : "";
}

} // namespace

int _ui_font_session_language() {
    return lang_get_language();
}

int _ui_font_charset_for_language(int language) {
    switch (language) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 7:
    case 19:
    case 21:
        return 0x0B;
    case 1:
        return 0x31;
    case 4:
        return 0x0F;
    case 8:
        return 0x30;
    case 9:
        return 0x2E;
    case 10:
        return 0x2D;
    case 12:
        return 0x12;
    case 13:
        return 0x11;
    case 14:
        return 0x13;
    case 15:
    case 16:
    case 17:
    case 18:
    case 20:
        return 0x0C;
    default:
        return 0xFC;
    }
}

DBHandle _ui_font_named_ref(const char* token) {
    if (token == nullptr) {
        return DB_NULL_HANDLE;
    }
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string name = std::string(kKindNames[kind]) + "font";
        if (name == token) {
            return _ui_krn_font_by_index(kind);
        }
    }
    return DB_NULL_HANDLE;
}

double _ui_font_parse_size(double size, const char* token) {
    for (const char* p = token; *p != 0; ++p) {
        if (!IsSizeCharacter(*p)) {
            return 0;
        }
    }
    const bool multibyte = lang_is_multibyte(_ui_font_session_language()) != 0;
    char mode = '=';
    double value = size;
    const char* p = token;
    while (*p != 0) {
        const char c = *p;
        if (c == '+' || c == '-' || c == '<' || c == '>' || c == '=') {
            // '>=' and '<=' keep the first operator.
            if (!(c == '=' && (mode == '<' || mode == '>') && p > token && (p[-1] == '<' || p[-1] == '>'))) {
                mode = c;
            }
            ++p;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            char* end = nullptr;
            const double number = std::strtod(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            p = end;
            switch (mode) {
            case '+':
                value += number;
                break;
            case '-':
                if (!multibyte) {
                    value -= number;
                    if (value <= 4) {
                        value = 4;
                    }
                }
                break;
            case '>':
                value = value > number ? value : number;
                break;
            case '<':
                value = value < number ? value : number;
                break;
            default:
                value = number;
                break;
            }
            mode = '=';
            continue;
        }
        ++p;
    }
    return value;
}

int32_t _ui_font_parse_style(int32_t style, const char* text) {
    const std::string token = text != nullptr ? text : "";
    bool any = false;
    bool cleared = false;
    auto apply = [&](int32_t bit, bool clear) { style = clear ? style & ~bit : style | bit; };
    if (HasWord(token, "regular", &cleared)) {
        style &= ~(UI_FONT_BOLD | UI_FONT_LIGHT | UI_FONT_SEMIBOLD);
        any = true;
    }
    if (HasWord(token, "light", &cleared)) {
        apply(UI_FONT_LIGHT, cleared);
        if (!cleared) {
            style &= ~(UI_FONT_BOLD | UI_FONT_SEMIBOLD);
        }
        any = true;
    } else if (HasWord(token, "semibold", &cleared)) {
        apply(UI_FONT_SEMIBOLD, cleared);
        if (!cleared) {
            style &= ~(UI_FONT_BOLD | UI_FONT_LIGHT);
        }
        any = true;
    } else if (HasWord(token, "bold", &cleared)) {
        apply(UI_FONT_BOLD, cleared);
        if (!cleared) {
            style &= ~(UI_FONT_LIGHT | UI_FONT_SEMIBOLD);
        }
        any = true;
    }
    if (HasWord(token, "roman", &cleared)) {
        style &= ~UI_FONT_ITALIC;
        any = true;
    } else if (HasWord(token, "italic", &cleared)) {
        apply(UI_FONT_ITALIC, cleared);
        any = true;
    }
    for (const auto& [word, bit] :
         {std::pair{"condensed", UI_FONT_CONDENSED}, std::pair{"strikeout", UI_FONT_STRIKEOUT},
          std::pair{"underlined", UI_FONT_UNDERLINED}}) {
        if (HasWord(token, word, &cleared)) {
            apply(bit, cleared);
            any = true;
        }
    }
    return any ? style | UI_FONT_STYLED : 0;
}

DBHandle _ui_font_parse_spec(DBHandle base, const char* spec, int32_t* decoration) {
    const bool has_base = !_ui_font_is_null(base);
    std::string base_face;
    int32_t base_style = UI_FONT_STYLED;
    double base_size = 0;
    if (has_base) {
        base_face = FamilyOf(base);
        _ui_krn_font_get_info(base, nullptr, &base_style, &base_size, nullptr);
    }
    std::string face = base_face;
    int32_t style = base_style;
    double size = base_size;
    bool exact_known = false;
    bool approximate_known = false;
    bool ignoring = false;
    for (const std::string& token : _ui_font_split_list(spec)) {
        if (token.empty()) {
            continue;
        }
        const DBHandle named = _ui_font_named_ref(token.c_str());
        if (named != DB_NULL_HANDLE) {
            face = FamilyOf(named);
            _ui_krn_font_get_info(named, nullptr, &style, &size, nullptr);
            exact_known = true;
            ignoring = false;
            continue;
        }
        const double new_size = _ui_font_parse_size(base_size, token.c_str());
        if (new_size > 0) {
            if (!ignoring) {
                size = new_size;
            }
            continue;
        }
        const int32_t new_style = _ui_font_parse_style(base_style, token.c_str());
        if (new_style != 0) {
            if (!ignoring) {
                style = (new_style & 0x00FFFFFF) | (base_style & int32_t(0xFF000000));
            }
            continue;
        }
        DBHandle family = _ui_krn_font_find(token.c_str());
        bool exact = false;
        if (family == DB_NULL_HANDLE) {
            family = _ui_krn_font_family_match(token.c_str());
            // The registry falls back to some family when none holds the name: that finds nothing.
            std::string lowered = family != DB_NULL_HANDLE ? db_key_name(family) : "";
            for (char& c : lowered) {
                c = char(std::tolower(static_cast<unsigned char>(c)));
            }
            if (lowered.find(token) == std::string::npos) {
                continue;
            }
        }
        exact = btk_stricmp(db_key_name(family), token.c_str()) == 0;
        if (exact_known || (!exact && approximate_known)) {
            ignoring = true;
            continue;
        }
        (exact ? exact_known : approximate_known) = true;
        face = db_key_name(family);
        style = base_style;
        size = base_size;
        ignoring = false;
    }
    if (decoration != nullptr) {
        *decoration = style & UI_FONT_DECORATION;
    }
    return _ui_font_find(face.c_str(), style & ~UI_FONT_DECORATION, size);
}

DBHandle _ui_font_configured(int kind, DBHandle font) {
    if (_ui_sysdep_level() == 0 || kind == UI_FONT_KIND_END || kind < 0 || kind >= kKinds) {
        return font;
    }
    int current = kind;
    int chain_end = kind;
    while (current != UI_FONT_KIND_END) {
        if (const char* spec = DescriptionOf(current)) {
            return _ui_font_parse_spec(font, spec, nullptr);
        }
        chain_end = current;
        current = ConfigOf(current)->fallback;
    }
    ConfigEntry* end = ConfigOf(chain_end);
    if (_ui_get_user_scaling() != 256 && end->scaled_size == 0) {
        double size = 0;
        if (!_ui_font_is_null(font)) {
            _ui_krn_font_get_info(font, nullptr, nullptr, &size, nullptr);
        }
        const int scaled = size <= 0 ? -1 : _ui_scale_by_dpi(int(size * 256)) >> 8;
        end->scaled_size = scaled <= 0 ? -1 : scaled;
    }
    if (end->scaled_size > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", end->scaled_size);
        return _ui_font_parse_spec(font, text, nullptr);
    }
    return font;
}

void _ui_font_reset_config() {
    for (ConfigEntry& e : config_table) {
        e.scaled_size = 0;
    }
}
