// The line reader of style definition files.
#include "ui/events/settings/colors.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Turns the text of a style definition into a list of entries and fills the optional extras with
// scheme colours, fonts and class defaults. _ui_style_parse cuts the text into lines and hands
// them to a Reader, which treats each one as a header or a key. A header sets the current part and
// state, and the keys after it are stored under them; keys met before the first good header go to
// Outside instead. The helpers return a problem text or null, and Line reports a problem and lets
// reading go on. Finish has to run after the last line, because it rewrites the RGB scheme colours
// collected until then.
struct Named {
    const char* name;
    int value;
};

// Serves as the list of colour values and, for 16 to 44, also as the list of scheme keys that
// Outside accepts. Numbers 39 to 41 have no name, so a field can give them as a plain index only.
constexpr Named kColours[] = {
    {"Black", 0},
    {"DarkRed", 1},
    {"DkRed", 1},
    {"DarkGreen", 2},
    {"DkGreen", 2},
    {"DarkYellow", 3},
    {"DkYellow", 3},
    {"DarkBlue", 4},
    {"DkBlue", 4},
    {"DarkMagenta", 5},
    {"DkMagenta", 5},
    {"DarkCyan", 6},
    {"DkCyan", 6},
    {"LightGrey", 7},
    {"LtGrey", 7},
    {"DarkGrey", 8},
    {"DkGrey", 8},
    {"Red", 9},
    {"Green", 10},
    {"Yellow", 11},
    {"Blue", 12},
    {"Magenta", 13},
    {"Cyan", 14},
    {"White", 15},
    {"VeryLight3DShadow", 16},
    {"VeryLt3DShadow", 16},
    {"Light3DShadow", 17},
    {"Lt3DShadow", 17},
    {"Dark3DShadow", 18},
    {"Dk3DShadow", 18},
    {"VeryDark3DShadow", 19},
    {"VeryDk3DShadow", 19},
    {"WindowBackground", 20},
    {"WindowText", 21},
    {"SunkenBackground", 22},
    {"DisabledText", 23},
    {"MenuBackground", 24},
    {"MenuText", 25},
    {"SelectedBackground", 26},
    {"SelectedText", 27},
    {"PopupHelpBackground", 28},
    {"PopupHelpText", 29},
    {"ActiveTitleBarBackground", 30},
    {"ActiveTitleBarText", 31},
    {"ActiveWindowBorder", 32},
    {"InactiveTitleBarBackground", 33},
    {"InactiveTitleBarText", 34},
    {"InactiveWindowBorder", 35},
    {"3DText", 36},
    {"ScrollBarBackground", 37},
    {"DisabledBackground", 38},
    {"LinkText", 42},
    {"ActiveTitleBarGradient", 43},
    {"InactiveTitleBarGradient", 44},
    {"Clear", 255},
    {"Transparent", 255},
};

// Maps each spelling of a field to the kind that Inside switches on. A kind added here without a
// case there ends in its default branch and is reported as an unknown token.
constexpr Named kKeys[] = {
    {"FGColor", UI_SDF_FG},
    {"ForegroundColor", UI_SDF_FG},
    {"TextColor", UI_SDF_FG},
    {"BGColor", UI_SDF_BG},
    {"BackgroundColor", UI_SDF_BG},
    {"TextShadowColor", UI_SDF_SHADOW},
    {"GlowColor", UI_SDF_GLOW},
    {"Glyph", UI_SDF_GLYPH},
    {"Image", UI_SDF_GLYPH},
    {"BGImage", UI_SDF_BG_IMAGE},
    {"BackgroundImage", UI_SDF_BG_IMAGE},
    {"GlyphPosition", UI_SDF_GLYPH_POSITION},
    {"ImagePosition", UI_SDF_GLYPH_POSITION},
    {"SizingType", UI_SDF_SIZING_TYPE},
    {"GlyphMargins", UI_SDF_GLYPH_MARGINS},
    {"ImageMargins", UI_SDF_GLYPH_MARGINS},
    {"ContentMargins", UI_SDF_CONTENT_MARGINS},
    {"SizingMargins", UI_SDF_SIZING_MARGINS},
    {"Size", UI_SDF_SIZE},
    {"ContentOffset", UI_SDF_CONTENT_OFFSET},
    {"TransitionDuration", UI_SDF_DURATION},
    {"Font", UI_SDF_FONT},
};

// Numbers a three by three grid row by row, from 1 at the top left to 9 at the bottom right.
// _ui_style_props_place relies on this: TopRight, 3, gives column (3 - 1) % 3 = 2 and row (3 - 1)
// / 3 = 0.
constexpr Named kPositions[] = {{"Top", 2},    {"TopLeft", 1},    {"TopRight", 3},   {"Left", 4},
                                {"Center", 5}, {"Middle", 5},     {"Default", 5},    {"Right", 6},
                                {"Bottom", 8}, {"BottomLeft", 7}, {"BottomRight", 9}};

// The value 1 tiles across and 0x100 tiles down, so Tile is the two combined. The last three names
// all store 0 and can't be told apart afterwards.
constexpr Named kSizing[] = {{"TileHorz", 1}, {"TileVert", 0x100}, {"Tile", 0x101},
                             {"Stretch", 0},  {"NoResize", 0},     {"TrueSize", 0}};

// The position of a name is its index in the fonts of the extras, so the order matters. The loop
// in Outside runs to a fixed 7 and has to change with the length of this list.
constexpr const char* kFontKeys[] = {"DefaultFont",  "MenuFont",  "PopupHelpFont", "MessageFont",
                                     "TitleBarFont", "FixedFont", "DesktopFont"};

// The casts to unsigned char are needed because std::tolower is undefined for negative values
// other than EOF, which a plain char can hold.
bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Returns the value of the first entry whose name matches, or -1 for none, so no table may use -1
// as a value.
template <size_t N> int Find(const Named (&table)[N], std::string_view name) {
    for (const Named& entry : table) {
        if (Same(entry.name, name)) {
            return entry.value;
        }
    }
    return -1;
}

// The result is a view into the caller's buffer and lives no longer than that buffer. The carriage
// return of a CRLF line is removed here too.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// The value up to ';', trimmed.
std::string_view UpToSemicolon(std::string_view value) {
    // The first semicolon ends the value and there is no quoting, so "a.bmp ; old" gives "a.bmp"
    // and a text value can't contain a semicolon.
    const size_t semicolon = value.find(';');
    return Trim(semicolon == std::string_view::npos ? value : value.substr(0, semicolon));
}

// Decimal numbers separated by white space or commas; false when something else stands there.
bool Numbers(std::string_view text, std::vector<long>* out) {
    // A blank text returns true with an empty list, which is why callers check the size as well as
    // the result.
    out->clear();
    // strtol needs a terminating NUL, which a view into the middle of the file doesn't have.
    std::string copy(text);
    const char* at = copy.c_str();
    while (*at != '\0') {
        while (*at == ',' || std::isspace(static_cast<unsigned char>(*at)) != 0) {
            ++at;
        }
        if (*at == '\0') {
            break;
        }
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // strtol leaves end at the start when it finds no number; without this test the loop would
        // not advance. "10, 20 x" fails at the x, and a ninth number fails too.
        if (end == at || out->size() >= 8) {
            return false;
        }
        out->push_back(value);
        at = end;
    }
    return true;
}

// Keeps the section being read and the entries gathered so far. Lines have to come in file order,
// because the meaning of a key depends on the last good header.
class Reader {
public:
    explicit Reader(uiStyleExtras* extras) : extras_(extras) {
        if (extras_ != nullptr) {
            for (int32_t& slot : extras_->scheme.custom) {
                // UI_COLOR_RGB with no colour bits marks a custom slot as free; Finish counts the
                // used slots by this mark.
                slot = UI_COLOR_RGB;
            }
            for (int i = 0; i < 29; ++i) {
                // The 29 slots stand for colours 16 to 44, and -1 means not given. LinkText, 42,
                // differs: its slot 26 starts at 0.
                extras_->scheme.colours[i] = i + 16 == 42 ? 0 : -1;
            }
            extras_->scheme.any = false;
        }
    }

    void Line(std::string_view raw, int number) {
        const std::string_view line = Trim(raw);
        // The empty test has to come first, because the others read line[0].
        if (line.empty() || line[0] == '!' || line[0] == '#' || line[0] == ';' || line[0] == '|') {
            return;
        }
        const char* problem = line[0] == '[' ? Header(line) : Key(line);
        if (problem != nullptr) {
            // The view has no terminating NUL for %s, so the message needs a copy.
            const std::string shown(line);
            _ui_msg_error(1, "%s: %s at line %d", shown.c_str(), problem, number);
        }
    }

    void Finish() {
        // Outside sets any when it stores a scheme colour, so without one the scheme stays as the
        // constructor left it.
        if (extras_ == nullptr || !extras_->scheme.any) {
            return;
        }
        // RGB scheme colours become standard colours or custom slots where they can.
        uiStyleScheme& scheme = extras_->scheme;
        int used = 0;
        for (int32_t slot : scheme.custom) {
            used += slot != UI_COLOR_RGB ? 1 : 0;
        }
        for (int32_t& colour : scheme.colours) {
            // -1 has every bit set and would pass the flag test, so it is checked on its own. A
            // colour already given as an index lacks the flag and is left alone.
            if (colour == -1 || (colour & UI_COLOR_RGB) == 0) {
                continue;
            }
            const int32_t rgb = colour & 0xFFFFFF;
            int index = -1;
            // Standard colours are tried first, so that no custom slot is spent on a colour one of
            // them already has.
            for (int standard = 0; standard < 16 && index == -1; ++standard) {
                int32_t value = 0;
                if (_ui_get_color_by_index(standard, &value) == 0 && (value & 0xFFFFFF) == rgb) {
                    index = standard;
                }
            }
            // Equal colours share a slot. If two keys give 10 20 30 and no standard colour
            // matches, the first takes slot 0 and becomes 128, and the second finds that slot and
            // becomes 128 too.
            for (int k = 0; k < used && index == -1; ++k) {
                if (scheme.custom[k] == colour) {
                    index = 128 + k;
                }
            }
            if (index == -1 && used < 8) {
                scheme.custom[used] = colour;
                index = 128 + used++;
            }
            // Once all 8 slots are taken, a colour without a match stays an RGB value.
            if (index != -1) {
                colour = index;
            }
        }
    }

    std::vector<uiStyleEntry> entries;

private:
    // "[Part(State)]" or "[Part(State) = Source(State)]".
    const char* Header(std::string_view line) {
        // The first ] ends the target, and the source is looked for behind it, as in "[A(Hot)] =
        // B(Pressed)".
        const size_t close = line.find(']');
        if (close == std::string_view::npos) {
            return "Missing ]";
        }
        const std::string_view inside = line.substr(1, close - 1);
        std::string_view rest = Trim(line.substr(close + 1));
        int part = -1;
        int state = 0;
        bool target_state = false;
        if (const char* problem = PartState(inside, &part, &state, &target_state)) {
            return problem;
        }
        const bool has_source = !rest.empty() && rest[0] == '=';
        if (!rest.empty() && !has_source) {
            return "Unknown token";
        }
        if (has_source) {
            rest.remove_prefix(1);
            int source = -1;
            int source_state = 0;
            bool has_source_state = false;
            if (const char* problem = PartState(rest, &source, &source_state, &has_source_state)) {
                return problem;
            }
            // A source without a state takes the state number of the target, so "[A(Hot)] = B"
            // refers to state 1 of B. The two flags stored in the entry tell a state that was
            // written from one that was filled in.
            if (target_state && !has_source_state) {
                source_state = state;
            } else if (!target_state && has_source_state) {
                state = 0;
            }
            entries.push_back({part,
                               state,
                               UI_SDF_COPY,
                               {source, source_state, target_state ? 1 : 0, has_source_state ? 1 : 0},
                               {}});
        }
        // Set after all the checks, so a refused header leaves the previous section in force for
        // the keys that follow.
        part_ = part;
        state_ = state;
        return nullptr;
    }

    static const char* PartState(std::string_view text, int* part, int* state, bool* has_state) {
        text = Trim(text);
        const size_t open = text.find('(');
        *has_state = false;
        *state = 0;
        // Without a parenthesis, open is npos and substr takes the whole text as the part name.
        std::string part_name(Trim(text.substr(0, open)));
        *part = _ui_style_part_id(part_name.c_str());
        if (open != std::string_view::npos) {
            const size_t close = text.find(')', open);
            if (close == std::string_view::npos) {
                return "Missing )";
            }
            // The part has to be known first, since _ui_style_state_id chooses the state names by
            // part.
            if (*part == -1) {
                return "Unknown token";
            }
            const std::string state_name(Trim(text.substr(open + 1, close - open - 1)));
            *state = _ui_style_state_id(*part, state_name.c_str());
            *has_state = true;
            if (*state == -1) {
                return "Unknown token";
            }
        }
        return *part == -1 ? "Unknown token" : nullptr;
    }

    // The = is optional: "FGColor Red", "FGColor=Red" and "FGColor = Red" split into the same key
    // and value.
    const char* Key(std::string_view line) {
        size_t word_end = 0;
        while (word_end < line.size() && std::isspace(static_cast<unsigned char>(line[word_end])) == 0 &&
               line[word_end] != '=') {
            ++word_end;
        }
        const std::string_view key = line.substr(0, word_end);
        std::string_view value = Trim(line.substr(word_end));
        if (!value.empty() && value[0] == '=') {
            value = Trim(value.substr(1));
        }
        // part_ is -1 until the first good header and doesn't return to it, so file-wide keys have
        // to stand before all sections.
        return part_ == -1 ? Outside(key, value) : Inside(key, value);
    }

    const char* Outside(std::string_view key, std::string_view value) {
        if (Same(key, "Name")) {
            entries.push_back({-1, 0, UI_SDF_NAME, {}, std::string(UpToSemicolon(value))});
            return nullptr;
        }
        const int colour = Find(kColours, key);
        // Names outside this range, such as Red, are values and not keys; they fall through to the
        // tests below.
        if (colour >= 16 && colour <= 44) {
            int32_t parsed = -1;
            std::vector<long> numbers;
            const int named = Find(kColours, UpToSemicolon(value));
            if (Numbers(UpToSemicolon(value), &numbers) && numbers.size() == 3) {
                parsed = ui_color_rgb(int(numbers[0]), int(numbers[1]), int(numbers[2]));
            } else if (named >= 0 && named <= 15) {
                parsed = named;
            } else if (numbers.size() == 1 && numbers[0] >= 0 && numbers[0] <= 15) {
                parsed = int32_t(numbers[0]);
            } else {
                return "Missing value";
            }
            if (extras_ != nullptr) {
                // Scheme colours start at 16, so WindowText, 21, goes to slot 5.
                extras_->scheme.colours[colour - 16] = parsed;
                extras_->scheme.any = true;
            }
            return nullptr;
        }
        for (int kind = 0; kind < 7; ++kind) {
            if (Same(key, kFontKeys[kind])) {
                if (extras_ != nullptr) {
                    extras_->fonts[kind] = std::string(UpToSemicolon(value));
                }
                return nullptr;
            }
        }
        const size_t dot = key.find('.');
        if (dot == std::string_view::npos) {
            return "Unknown token";
        }
        int class_id = -1;
        const int attribute = ClassAttribute(key.substr(0, dot), key.substr(dot + 1), &class_id);
        if (attribute == UI_ATTR_NONE) {
            return "Unknown token";
        }
        // Only a single number of a plain integer attribute is a default; anything else is ignored.
        int data_type = 0;
        std::vector<long> numbers;
        if (extras_ != nullptr && _ui_krn_attr_data_type(attribute, &data_type) == 0 &&
            (data_type == 1 || (data_type >= 6 && data_type <= 8)) && Numbers(UpToSemicolon(value), &numbers) &&
            numbers.size() == 1) {
            extras_->class_attrs.push_back({class_id, attribute, int32_t(numbers[0])});
        }
        return nullptr;
    }

    // The attribute id of "Class.Attribute" (names without regard to case) when the class admits it,
    // else UI_ATTR_NONE.
    static int ClassAttribute(std::string_view class_name, std::string_view attribute_name, int* class_id) {
        const char* name = nullptr;
        DBHandle klass = _ui_krn_first_class(&name);
        // A class that reports no name is passed over.
        while (klass != DB_NULL_HANDLE && (name == nullptr || !Same(name, class_name))) {
            klass = _ui_krn_next_class(klass, &name);
        }
        if (klass == DB_NULL_HANDLE || attribute_name.empty()) {
            return UI_ATTR_NONE;
        }
        *class_id = _ui_krn_get_class_id(klass);
        for (int id = 1; id <= UI_ATTR_MAX; ++id) {
            // The names of class-specific ids are asked for with the class, those of the other ids
            // with a null handle.
            const bool specific = (id >= UI_ATTR_FIRST_CLASS_SPECIFIC && id <= UI_ATTR_LAST_CLASS_SPECIFIC) ||
                                  id >= UI_ATTR_FIRST_EXTRA_CLASS_SPECIFIC;
            const char* attribute = _ui_krn_attr_name(specific ? klass : DB_NULL_HANDLE, id);
            // An id whose name fits but which the class doesn't have does not end the search.
            if (attribute != nullptr && Same(attribute, attribute_name) && _ui_krn_has_attr(klass, id) != 0) {
                return id;
            }
        }
        return UI_ATTR_NONE;
    }

    // A colour value: r g b, a colour name or an index; -2 for a number outside the colour indexes.
    static int32_t Colour(std::string_view value, const std::vector<long>& numbers, bool numeric,
                          const char** problem) {
        if (numeric && numbers.size() == 3) {
            for (long n : numbers) {
                if (n < 0 || n > 255) {
                    *problem = "Bad value";
                    return -2;
                }
            }
            return ui_color_rgb(int(numbers[0]), int(numbers[1]), int(numbers[2]));
        }
        // "3DText" reaches this lookup because Numbers fails at the D, so numeric is false; it is
        // found as 36.
        const int named = Find(kColours, value);
        if (named != -1) {
            return named;
        }
        if (numeric && numbers.size() == 1) {
            const long n = numbers[0];
            // The range 128 to 135 covers the eight custom slots that Finish hands out. The number
            // 50 gives -2 without a problem, so Inside drops the field silently, while two numbers
            // end below as a missing value.
            return (n >= 0 && n <= 44) || (n >= 128 && n <= 135) || n == 255 ? int32_t(n) : -2;
        }
        *problem = "Missing value";
        return -2;
    }

    // Fills one entry and stores it in the last step, so an early return leaves nothing half-made
    // in the list.
    const char* Inside(std::string_view key, std::string_view raw) {
        const int kind = Find(kKeys, key);
        if (kind == -1) {
            return "Unknown token";
        }
        const std::string_view value = UpToSemicolon(raw);
        uiStyleEntry entry{part_, state_, kind, {0, 0, 0, 0}, {}};
        std::vector<long> numbers;
        const bool numeric = Numbers(value, &numbers);
        const char* problem = nullptr;
        switch (kind) {
        case UI_SDF_FG:
        case UI_SDF_SHADOW:
        case UI_SDF_BG:
        case UI_SDF_GLOW: {
            // Foreground and shadow don't take four numbers; with them they go on to Colour, which
            // reports a missing value.
            if (numeric && numbers.size() == 4 && (kind == UI_SDF_BG || kind == UI_SDF_GLOW)) {
                for (long n : numbers) {
                    if (n < 0 || n > 255) {
                        return "Bad value";
                    }
                }
                if (kind == UI_SDF_BG) {
                    char name[16];
                    // A background of four numbers is passed on as an image text: 255 128 0 64
                    // becomes " 0x400080ff", the fourth number leading. The range check above
                    // holds each number to two digits, so the text needs 12 bytes with its NUL.
                    std::snprintf(name, sizeof name, " 0x%02x%02x%02x%02x", unsigned(numbers[3]),
                                  unsigned(numbers[2]), unsigned(numbers[1]), unsigned(numbers[0]));
                    entry.kind = UI_SDF_BG_IMAGE;
                    entry.text = name;
                } else {
                    // The same byte order as a number. The unsigned casts keep the shift by 24 out
                    // of the sign bit of an int.
                    entry.values[0] = int32_t(uint32_t(numbers[3]) << 24 | uint32_t(numbers[2]) << 16 |
                                              uint32_t(numbers[1]) << 8 | uint32_t(numbers[0]));
                }
                break;
            }
            const int32_t colour = Colour(value, numbers, numeric, &problem);
            // Has to be tested before -2, because Colour returns -2 with a problem as well as
            // without one.
            if (problem != nullptr) {
                return problem;
            }
            if (colour == -2) {
                return nullptr; // a number outside the colour indexes leaves the field as it is
            }
            entry.values[0] = colour;
            break;
        }
        case UI_SDF_GLYPH:
        case UI_SDF_BG_IMAGE:
        case UI_SDF_FONT:
            if (value.empty()) {
                return "Missing value";
            }
            entry.text = std::string(value);
            break;
        case UI_SDF_GLYPH_POSITION:
        case UI_SDF_SIZING_TYPE: {
            // Both fields take names and no numbers, so "GlyphPosition = 5" is reported as an
            // unknown token.
            const int found = kind == UI_SDF_GLYPH_POSITION ? Find(kPositions, value) : Find(kSizing, value);
            if (found == -1) {
                return value.empty() ? "Missing value" : "Unknown token";
            }
            entry.values[0] = found;
            break;
        }
        case UI_SDF_GLYPH_MARGINS:
        case UI_SDF_CONTENT_MARGINS:
        case UI_SDF_SIZING_MARGINS:
        case UI_SDF_SIZE:
        case UI_SDF_CONTENT_OFFSET: {
            // Numbers beyond the wanted ones are ignored, up to the limit of eight in Numbers.
            const size_t wanted = kind == UI_SDF_SIZE || kind == UI_SDF_CONTENT_OFFSET ? 2 : 4;
            if (!numeric || numbers.size() < wanted) {
                return "Missing values";
            }
            // The mask wraps: a margin of 70000 is stored as 4464, while an offset of -1 stays -1.
            for (size_t i = 0; i < wanted; ++i) {
                // Offsets are signed; margins and sizes are 16-bit quantities.
                entry.values[i] =
                    kind == UI_SDF_CONTENT_OFFSET ? int32_t(numbers[i]) : int32_t(numbers[i] & 0xFFFF);
            }
            break;
        }
        case UI_SDF_DURATION:
            if (!numeric || numbers.empty()) {
                return "Missing value";
            }
            entry.values[0] = int32_t(numbers[0]);
            break;
        default:
            return "Unknown token";
        }
        entries.push_back(std::move(entry));
        return nullptr;
    }

    uiStyleExtras* extras_;
    int part_ = -1;
    int state_ = 0;
};

} // namespace

// Entries come out in file order. A field given twice yields two entries, and the choice is left
// to whoever applies them.
std::vector<uiStyleEntry> _ui_style_parse(const char* text, int32_t length, uiStyleExtras* extras) {
    Reader reader(extras);
    int number = 0;
    int32_t at = 0;
    while (at < length) {
        int32_t end = at;
        // The last line needs no newline, since length ends it as well. A blank line isn't passed
        // on but still counts.
        while (end < length && text[end] != '\n') {
            ++end;
        }
        ++number;
        // Lines are read at most 1023 bytes at a time.
        int32_t piece = at;
        while (piece < end) {
            // Each piece is read as a line of its own: 2500 bytes give pieces of 1023, 1023 and
            // 454 and count as three lines, so the numbers of later lines shift by two.
            const int32_t size = end - piece < 1023 ? end - piece : 1023;
            reader.Line(std::string_view(text + piece, size_t(size)), number);
            piece += size;
            if (piece < end) {
                ++number;
            }
        }
        at = end + 1;
    }
    reader.Finish();
    // entries is a member and not a local, so without std::move the vector would be copied.
    return std::move(reader.entries);
}
