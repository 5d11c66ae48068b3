#include "ui/events/keyboard/keyboard.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/lang/lang.h"
#include "coretools/unicode/codepage.h"
#include "modelformat/wcs_compare.h"
#include "msgcat/msg.h"
#include "ui/events/settings/display.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace {

struct KeyName {
    uint32_t value;
    const char16_t* name;
    char16_t symbol;
};

// The built-in names and symbols are part of the format of trail and resource texts.
constexpr KeyName kKeyNames[] = {
    {1, u"Esc", u'\u238B'},
    {2, u"Ins", 0},
    {3, u"Del", 0},
    {4, u"Left Arrow", u'\u2190'},
    {5, u"Right Arrow", u'\u2192'},
    {6, u"Up Arrow", u'\u2191'},
    {7, u"Down Arrow", u'\u2193'},
    {8, u"Bkspce", u'\u232B'},
    {9, u"Tab", u'\u21E5'},
    {10, u"PgUp", u'\u21DE'},
    {11, u"PgDn", u'\u21DF'},
    {12, u"Home", u'\u2196'},
    {13, u"Enter", u'\u23CE'},
    {14, u"End", u'\u2198'},
    {15, u"F1", 0},
    {16, u"F2", 0},
    {17, u"F3", 0},
    {18, u"F4", 0},
    {19, u"F5", 0},
    {20, u"F6", 0},
    {21, u"F7", 0},
    {22, u"F8", 0},
    {23, u"F9", 0},
    {24, u"F10", 0},
    {25, u"F11", 0},
    {26, u"F12", 0},
    {27, u"Menu", 0},
    {28, u"CapsLock", u'\u21EA'},
    {32, u"Space", 0},
    {128, u"Browser Back", 0},
    {129, u"Browser Forward", 0},
    {130, u"Browser Refresh", 0},
    {131, u"Browser Stop", 0},
    {132, u"Browser Search", 0},
    {133, u"Browser Favorites", 0},
    {134, u"Browser Home", 0},
    {135, u"Play", u'\u23F5'},
    {136, u"Pause", u'\u23F8'},
    {137, u"Play/Pause", u'\u23EF'},
    {138, u"Stop", u'\u23F9'},
    {139, u"Record", u'\u23FA'},
    {140, u"Previous", u'\u23EE'},
    {141, u"Next", u'\u23ED'},
    {142, u"Rewind", u'\u23EA'},
    {143, u"Fast Forward", u'\u23E9'},
    {144, u"New", 0},
    {145, u"Open", 0},
    {146, u"Close", 0},
    {147, u"Save", 0},
    {148, u"Print", 0},
    {149, u"Undo", 0},
    {150, u"Redo", 0},
    {151, u"Copy", 0},
    {152, u"Cut", 0},
    {153, u"Paste", 0},
    {154, u"Find", 0},
    {155, u"Help", 0},
};
static_assert(std::size(kKeyNames) == 57);

constexpr KeyName kModifierNames[] = {
    {UI_KEY_SHIFT, u"Shift", u'\u21E7'},
    {UI_KEY_CTRL, u"Ctrl", u'\u2303'},
    {UI_KEY_ALT, u"Alt", u'\u2325'},
    {UI_KEY_COMMAND, u"Command", u'\u2318'},
};

// Modifiers are written in this order.
constexpr uint32_t kModifierOrder[] = {UI_KEY_CTRL, UI_KEY_ALT, UI_KEY_SHIFT, UI_KEY_COMMAND};

// Catalogue ids of the translated names: the key names by their row (F1 to F12 have none), the
// modifier names by their row.
constexpr int32_t kKeyNameIds = 19140000;
constexpr int32_t kModifierNameIds = 19140100;
constexpr size_t kTranslationUnits = 30;

constexpr uint32_t kCapsLock = 28;
constexpr int kWindowsDisplay = 17;
constexpr size_t kTextUnits = 256;
constexpr size_t kTakenUnits = 252;
constexpr size_t kMaxWords = 16;

std::array<char16_t, kTextUnits>& TextBuffer() {
    static std::array<char16_t, kTextUnits> buffer;
    return buffer;
}

std::span<const KeyName> Table(int table) {
    return table == UI_MODIFIER_NAMES ? std::span<const KeyName>(kModifierNames)
                                      : std::span<const KeyName>(kKeyNames);
}

const KeyName* RowOf(uint32_t value, int table) {
    for (const KeyName& row : Table(table)) {
        if (row.value == value) {
            return &row;
        }
    }
    return nullptr;
}

// The catalogue's text for a row, cut to 30 units and kept for the life of the process; the built-in
// name when the catalogue has none.
const char16_t* Translated(const KeyName& row, int table) {
    struct Cell {
        bool asked = false;
        std::u16string text;
    };
    static std::array<Cell, std::size(kKeyNames)> key_cells;
    static std::array<Cell, std::size(kModifierNames)> modifier_cells;
    const std::span<const KeyName> rows = Table(table);
    const size_t index = size_t(&row - rows.data());
    Cell& cell = table == UI_MODIFIER_NAMES ? modifier_cells[index] : key_cells[index];
    const bool function_key = table == UI_KEY_NAMES && row.value >= 15 && row.value <= 26;
    if (!cell.asked) {
        cell.asked = true;
        char16_t* text = nullptr;
        const int32_t id = (table == UI_MODIFIER_NAMES ? kModifierNameIds : kKeyNameIds) + int32_t(index) + 1;
        if (!function_key && msg_translate(id, &text) == 1 && text != nullptr && text[0] != 0) {
            const std::u16string_view whole(text);
            cell.text = std::u16string(whole.substr(0, std::min(whole.size(), kTranslationUnits)));
        }
    }
    return cell.text.empty() ? row.name : cell.text.c_str();
}

std::u16string_view NameOf(const KeyName& row, int table, int symbolic, int translated) {
    if (symbolic && row.symbol != 0) {
        return std::u16string_view(&row.symbol, 1);
    }
    return translated ? Translated(row, table) : row.name;
}

uint32_t Modifiers(uint32_t key) {
    return (key >> 24) & 0xF;
}

uint32_t KeyValue(uint32_t key) {
    return (key >> 16) & 0xFF;
}

// The character of a key as legacy mode shows it: its code in the current language's code page,
// "?" where the code page lacks it. Code page 0, the process's own, is UTF-8, which keeps every
// character but a lone surrogate half.
uint32_t LegacyChar(char16_t unit) {
    if (unit == 0 || btk_unicode_enabled() || _ui_get_display_type() == kWindowsDisplay) {
        return unit;
    }
    const int32_t code_page = lang_code_page(-1);
    if (code_page <= 0) {
        return unit >= 0xD800 && unit <= 0xDFFF ? u'?' : unit;
    }
    char bytes[8] = {};
    int32_t error = 0;
    const int32_t written = btk_codepage_from_wide(code_page, &unit, 1, bytes, sizeof bytes, true, &error);
    if (written == 1) {
        return uint8_t(bytes[0]);
    }
    if (written == 2) {
        return uint32_t(uint8_t(bytes[0])) << 8 | uint8_t(bytes[1]);
    }
    return u'?';
}

// Appends to the shared buffer, keeping room for the terminator.
class TextWriter {
public:
    TextWriter() { TextBuffer()[0] = 0; }
    void Append(std::u16string_view text) {
        for (char16_t unit : text) {
            if (length_ + 1 >= kTextUnits) {
                break;
            }
            TextBuffer()[length_++] = unit;
        }
        TextBuffer()[length_] = 0;
    }
    bool Empty() const { return length_ == 0; }
    const char16_t* Text() const { return TextBuffer().data(); }

private:
    size_t length_ = 0;
};

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == u'\f';
}

bool IsSeparator(char16_t unit) {
    return IsBlank(unit) || unit == u'+' || unit == u'-';
}

// The words of a key text, with a trailing "+" or "-" as a word of its own.
std::array<std::u16string_view, kMaxWords> SplitWords(std::u16string_view text, size_t* count) {
    std::array<std::u16string_view, kMaxWords> words;
    *count = 0;
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) {
        --end;
    }
    const bool sign_word = end > 0 && (text[end - 1] == u'+' || text[end - 1] == u'-');
    const size_t body = sign_word ? end - 1 : end;
    size_t start = 0;
    while (start < body && *count < kMaxWords - (sign_word ? 1 : 0)) {
        size_t stop = start;
        while (stop < body && !IsSeparator(text[stop])) {
            ++stop;
        }
        if (stop > start) {
            words[(*count)++] = text.substr(start, stop - start);
        }
        start = stop + 1;
    }
    if (sign_word) {
        words[(*count)++] = text.substr(end - 1, 1);
    }
    return words;
}

char16_t Upper(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - u'a' + u'A') : unit;
}

// The value a word names in one of the name tables, built-in or translated.
uint32_t Lookup(std::u16string_view word, int table, int translated) {
    std::array<char16_t, kTextUnits> terminated{};
    const size_t length = word.size() < kTextUnits - 1 ? word.size() : kTextUnits - 1;
    word.copy(terminated.data(), length);
    return _ui_key_name_lookup(terminated.data(), table, 0, translated);
}

struct ParsedKey {
    uint32_t modifiers = 0;
    uint32_t value = 0;
    uint32_t character = 0;
};

// One word (and maybe the next) read with the built-in or the translated names; false when it
// matched nothing there.
bool TakeWord(const std::array<std::u16string_view, kMaxWords>& words, size_t count, size_t* i, int translated,
              ParsedKey* key) {
    const std::u16string_view word = words[*i];
    if (const uint32_t modifier = Lookup(word, UI_MODIFIER_NAMES, translated); modifier != 0) {
        key->modifiers |= modifier;
        return true;
    }
    if (key->value != 0) {
        return false;
    }
    if (const uint32_t named = Lookup(word, UI_KEY_NAMES, translated); named != 0) {
        key->value = named == kCapsLock ? 0 : named;
        return true;
    }
    if (*i + 1 < count) {
        std::u16string joined(word);
        joined += u' ';
        joined += words[*i + 1];
        if (const uint32_t named = Lookup(joined, UI_KEY_NAMES, translated); named != 0) {
            key->value = named == kCapsLock ? 0 : named;
            ++*i;
            return true;
        }
    }
    if (word.size() != 1) {
        return false;
    }
    const char16_t unit = word[0];
    if ((unit & 0xFF) >= 32 && (unit & 0xFF) <= 127) {
        key->value = Upper(char16_t(unit & 0xFF));
    } else if (key->character == 0) {
        key->character = unit;
        key->value = 0;
    }
    return true;
}

uint32_t KeyCodeOfWords(const std::array<std::u16string_view, kMaxWords>& words, size_t count) {
    ParsedKey key;
    for (size_t i = 0; i < count; ++i) {
        if (!TakeWord(words, count, &i, 0, &key)) {
            TakeWord(words, count, &i, 1, &key);
        }
    }
    return ui_key_code(key.modifiers, key.value, key.character);
}

} // namespace

const char16_t* _ui_key_name(uint32_t value, int table, int symbolic, int translated) {
    TextWriter text;
    if (const KeyName* row = RowOf(value, table); row != nullptr) {
        text.Append(NameOf(*row, table, symbolic, translated));
    }
    return text.Text();
}

uint32_t _ui_key_name_lookup(const char16_t* word, int table, int compare_symbols, int translated) {
    if (word == nullptr) {
        return 0;
    }
    for (const KeyName& row : Table(table)) {
        const char16_t symbol[] = {row.symbol, 0};
        const char16_t* name = compare_symbols && row.symbol != 0 ? symbol
                               : translated                       ? Translated(row, table)
                                                                  : row.name;
        if (btk_wcs_compare_folded(word, name) == 0) {
            return row.value;
        }
    }
    return 0;
}

const char16_t* _ui_key_to_text(uint32_t key, int symbolic, int translated) {
    uint32_t modifiers = Modifiers(key);
    if (symbolic && (modifiers & UI_KEY_CTRL) != 0 && (modifiers & UI_KEY_COMMAND) == 0) {
        modifiers = (modifiers & ~UI_KEY_CTRL) | UI_KEY_COMMAND;
    }
    TextWriter text;
    for (uint32_t modifier : kModifierOrder) {
        if ((modifiers & modifier) == 0) {
            continue;
        }
        if (!text.Empty() && !symbolic) {
            text.Append(u"+");
        }
        text.Append(NameOf(*RowOf(modifier, UI_MODIFIER_NAMES), UI_MODIFIER_NAMES, symbolic, translated));
    }
    char16_t part[2] = {0, 0};
    std::u16string_view key_part;
    if (const uint32_t value = KeyValue(key); value != 0) {
        const KeyName* row = RowOf(value, UI_KEY_NAMES);
        if (row != nullptr) {
            key_part = NameOf(*row, UI_KEY_NAMES, symbolic, translated);
        } else if (value >= 32 && value <= 127) {
            part[0] = char16_t(value);
            key_part = std::u16string_view(part, 1);
        }
    } else if (const char16_t unit = char16_t(key & 0xFFFF); unit != 0) {
        part[0] = char16_t(LegacyChar(unit));
        key_part = std::u16string_view(part, 1);
    }
    if (!key_part.empty()) {
        if (!text.Empty() && !symbolic) {
            text.Append(u"+");
        }
        text.Append(key_part);
    }
    return text.Text();
}

uint32_t _ui_split_key_text(const char16_t* text) {
    if (text == nullptr) {
        return 0;
    }
    std::u16string_view whole(text);
    size_t count = 0;
    const std::array<std::u16string_view, kMaxWords> words =
        SplitWords(whole.substr(0, whole.size() < kTakenUnits ? whole.size() : kTakenUnits), &count);
    return KeyCodeOfWords(words, count);
}

uint32_t _ui_key_to_char(uint32_t key) {
    return LegacyChar(char16_t(key & 0xFFFF));
}

const char16_t* _ui_key_compose_text(uint32_t key, int* continued) {
    static std::array<char16_t, 16> buffer{};
    static size_t fill = 0;
    if (fill > 14) {
        fill = 0;
    }
    const auto unit = char16_t(_ui_key_to_char(key));
    buffer[fill] = unit;
    if (continued != nullptr) {
        *continued = (key & UI_KEY_CONTINUED) != 0 ? 1 : 0;
    }
    if ((key & UI_KEY_CONTINUED) != 0) {
        if (unit != 0) {
            ++fill;
        }
        return u"";
    }
    if ((key & UI_KEY_REPLACE) != 0) {
        buffer[0] = unit;
        fill = 0;
    }
    buffer[fill + 1] = 0;
    fill = 0;
    return buffer.data();
}

int _ui_key_is_typing(uint32_t key) {
    const uint32_t modifiers = ui_key_modifiers(key);
    const uint32_t value = ui_key_value(key);
    if (modifiers != 0) {
        return modifiers == UI_KEY_SHIFT && value >= 32 && value <= 127 ? 1 : 0;
    }
    const bool editing = value == 1 || value == 2 || value == 3 || value == 8 || (value >= 15 && value <= 28);
    return editing ? 0 : 1;
}

int _ui_key_is_accelerator(uint32_t key) {
    key &= ~UI_KEY_KEYPAD;
    const uint32_t modifiers = ui_key_modifiers(key);
    const uint32_t value = ui_key_value(key);
    if (modifiers == UI_KEY_ALT && value >= 32 && value <= 127) {
        return 0;
    }
    if (value == 0) {
        return modifiers == UI_KEY_ALT ? 1 : 0;
    }
    if (value == UI_KEY_MENU || value == UI_KEY_TAB) {
        return 0;
    }
    if (value == UI_KEY_ENTER) {
        return modifiers != 0 ? 1 : 0;
    }
    if (value >= 128) {
        return 1;
    }
    return _ui_key_is_typing(key) == 0 || _ui_krn_typing_accel_flag() != 0 ? 1 : 0;
}

namespace {

int typing_accelerators = 0;

} // namespace

int _ui_krn_typing_accel_flag(void) {
    return typing_accelerators;
}

void _ui_krn_set_typing_accel_flag(int on) {
    typing_accelerators = on;
}
