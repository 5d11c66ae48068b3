// Operation arguments of ghost lines. Each argument kind has a written form of trail tokens; arrays
// take their element count from the nearest count argument of the row, so on reading back an array
// written before its count the count is found by trying each one that lets the rest of the line fit.
#include "ui/events/desktop/ghost_arguments.h"

#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/tokens.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/operations.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxKinds = 16;
constexpr int kOutput = 1;
constexpr int kCount = 29;
constexpr int kOperationAttribute = 245;
constexpr int kActionAttribute = 246;
constexpr int kNodeTypeAdd = 2139;
constexpr int kNodeTypeDelete = 2141;
constexpr int kArrayFlag = 0x100;
// A dropped action item in an attribute list: action, function and two data words.
constexpr int kActionItemWords = 4;
// Words of a scratch record handed to an operation for its outputs.
constexpr size_t kScratchWords = 32;

// The Tree's node-type descriptor, which its node-type operations take.
struct NodeType {
    const char* name;
    const char16_t* help_text;
    const char16_t* prefix;
    const char16_t* append;
    const char* expanded_image;
    const char* collapsed_image;
    uint32_t mask;
};

// Integers in records of kinds 16 to 21, and the words of the record they come from.
int RecordInts(int kind) {
    static constexpr int kInts[] = {2, 2, 4, 8, 3, 6};
    return kInts[kind - 16];
}
int RecordWords(int kind) {
    return kind == 21 ? 15 : RecordInts(kind);
}
int RecordFirst(int kind) {
    return kind == 21 ? 1 : 0;
}

bool IsTail(int kind) {
    return kind >= 2 && kind <= 7;
}

int KindCount(const int32_t* kinds) {
    int n = 0;
    while (n < kMaxKinds && kinds[n] != 0) {
        ++n;
    }
    return n;
}

// The nearest count argument of an array: the next one, else the last one before it.
int CountIndex(const int32_t* kinds, int n, int at) {
    for (int i = at + 1; i < n; ++i) {
        if (kinds[i] == kCount) {
            return i;
        }
    }
    for (int i = at - 1; i >= 0; --i) {
        if (kinds[i] == kCount) {
            return i;
        }
    }
    return -1;
}

std::u16string IntValue(int32_t value) {
    return _ui_parser_write_int(value);
}
std::u16string TextValue(const char* text) {
    return _ui_parser_write_str(text != nullptr ? text : "");
}
std::u16string WideValue(const char16_t* text) {
    return _ui_parser_write_wstr(text != nullptr ? text : u"");
}

// ---- Writing.

struct Writer {
    int class_id;
    std::u16string out;
    bool ok = true;

    void Records(int kind, const int32_t* words, int count) {
        out += IntValue(count);
        for (int r = 0; words != nullptr && r < count; ++r) {
            const int32_t* record = words + r * RecordWords(kind);
            for (int i = 0; i < RecordInts(kind); ++i) {
                out += IntValue(record[RecordFirst(kind) + i]);
            }
        }
    }

    void Array(int kind, intptr_t word, int count) {
        if (word == 0) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            switch (kind) {
            case 30:
                out += IntValue(reinterpret_cast<const int32_t*>(word)[i]);
                break;
            case 31:
                out += _ui_parser_write_double(reinterpret_cast<const double*>(word) + i);
                break;
            case 32:
                out += TextValue(reinterpret_cast<const char* const*>(word)[i]);
                break;
            default:
                out += WideValue(reinterpret_cast<const char16_t* const*>(word)[i]);
                break;
            }
        }
    }

    void Image(const uiImageFrame* frame) {
        const uiImageFrame none{};
        const uiImageFrame& f = frame != nullptr ? *frame : none;
        out += IntValue(f.flags);
        if (f.flags & UI_FRAME_WIDTH) {
            out += IntValue(f.width);
        }
        if (f.flags & UI_FRAME_HEIGHT) {
            out += IntValue(f.height);
        }
        if (f.flags & UI_FRAME_DEPTH) {
            out += IntValue(f.depth);
        }
        if (f.flags & UI_FRAME_HOTSPOT) {
            out += IntValue(f.hot_x) + IntValue(f.hot_y);
        }
        if (f.flags & UI_FRAME_PIXELS) {
            const size_t size = f.width > 0 && f.height > 0 ? size_t(f.width) * size_t(f.height) * (f.depth >= 24 ? 4 : 1) : 0;
            std::string hex;
            hex.reserve(size * 2);
            const auto* pixels = static_cast<const uint8_t*>(f.pixels);
            for (size_t i = 0; pixels != nullptr && i < size; ++i) {
                char two[3];
                std::snprintf(two, sizeof two, "%02X", pixels[i]);
                hex += two;
            }
            out += TextValue(hex.c_str());
        }
    }

    // A fixed argument already taken from the call.
    void Fixed(int kind, intptr_t word, double number, int count) {
        switch (kind) {
        case kOutput:
            return;
        case 8:
        case 10:
        case kCount:
            out += IntValue(int32_t(word));
            return;
        case 9:
            out += WideValue(_ui_key_to_text(uint32_t(word), 0, 0)) + IntValue(int32_t(word));
            return;
        case 11:
            out += TextValue(_ui_krn_attr_name(DB_NULL_HANDLE, int(word))) + IntValue(int32_t(word));
            return;
        case 12:
            out += _ui_parser_write_double(&number);
            return;
        case 13:
            out += TextValue(reinterpret_cast<const char*>(word));
            return;
        case 14:
            out += TextValue(_ui_krn_class_name(uintptr_t(word)));
            return;
        case 15:
            out += WideValue(reinterpret_cast<const char16_t*>(word));
            return;
        case 22:
            Image(reinterpret_cast<const uiImageFrame*>(word));
            return;
        default:
            break;
        }
        if (kind >= 16 && kind <= 21) {
            static const int32_t kZeros[15] = {};
            const auto* record = word != 0 ? reinterpret_cast<const int32_t*>(word) : kZeros;
            for (int i = 0; i < RecordInts(kind); ++i) {
                out += IntValue(record[RecordFirst(kind) + i]);
            }
        } else if (kind >= 23 && kind <= 28) {
            Records(kind - 7, reinterpret_cast<const int32_t*>(word), word != 0 ? 1 : 0);
        } else if (kind >= 30 && kind <= 33) {
            Array(kind, word, count);
        } else if (kind >= 34 && kind <= 39) {
            Records(kind - 18, reinterpret_cast<const int32_t*>(word), word != 0 ? count : 0);
        } else {
            ok = false;
        }
    }

    // An operation's own arguments, by its row.
    void Operation(int operation, ui_krn_args* args) {
        const ui_ghost_operation_row* row = _ui_krn_ghost_operation_row(operation, class_id);
        if (row == nullptr) {
            ok = false;
            return;
        }
        Arguments(operation, row->kinds, args, nullptr);
    }

    void AttributeList(ui_krn_args* args) {
        for (int id = args->next_int(); ok && id != 0; id = args->next_int()) {
            if (id == kActionAttribute) {
                for (int i = 0; i < kActionItemWords; ++i) {
                    args->next_word();
                }
                continue;
            }
            const int type = _ui_attr_data_type(id);
            const int base = type & ~kArrayFlag;
            if (type == 0) {
                ok = false;
                return;
            }
            if (id != kOperationAttribute && base == 5) {
                // Pointers have no written form.
                if (type & kArrayFlag) {
                    args->next_int();
                }
                args->next_word();
                continue;
            }
            out += TextValue(_ui_krn_attr_name(DB_NULL_HANDLE, id)) + IntValue(id);
            if (id == kOperationAttribute) {
                const int nested = args->next_int();
                out += IntValue(nested);
                Operation(nested, args);
            } else if (type & kArrayFlag) {
                const int count = args->next_int();
                out += IntValue(count);
                Array(base == 2 ? 31 : base == 3 ? 32 : base == 4 ? 33 : 30, args->next_word(), count);
            } else if (base == 2) {
                const auto* value = static_cast<const double*>(args->next_pointer());
                const double number = value != nullptr ? *value : 0;
                out += _ui_parser_write_double(&number);
            } else if (base == 3) {
                out += TextValue(static_cast<const char*>(args->next_pointer()));
            } else if (base == 4) {
                out += WideValue(static_cast<const char16_t*>(args->next_pointer()));
            } else {
                out += IntValue(args->next_int());
            }
        }
        out += TextValue("") + IntValue(0);
    }

    void FlagList(int kind, ui_krn_args* args) {
        for (int flag = args->next_int(); flag != 0; flag = args->next_int()) {
            if (kind == 5) {
                if (flag == 1 || flag == 2) {
                    out += IntValue(flag) + WideValue(static_cast<const char16_t*>(args->next_pointer()));
                } else if (flag == 4 || flag == 8) {
                    out += IntValue(flag) + TextValue(static_cast<const char*>(args->next_pointer()));
                } else if (flag == 0x40 || flag == 0x80 || flag == 0x100 || flag == 0x200 || flag == 0x4000 ||
                           flag == 0x8000) {
                    out += IntValue(flag) + IntValue(args->next_int());
                } else if (flag == 0x10 || flag == 0x20 || flag == 0x400 || flag == 0x10000) {
                    args->next_word();
                }
            } else if (flag == 1) {
                out += IntValue(flag) + WideValue(static_cast<const char16_t*>(args->next_pointer()));
            } else if (flag == 2 || flag == 4 || flag == 8) {
                out += IntValue(flag) + IntValue(args->next_int());
            }
        }
        out += IntValue(0);
    }

    void NodeTypeArgument(int operation, ui_krn_args* args) {
        if (operation == kNodeTypeDelete) {
            // The Tree takes the bare name here.
            out += TextValue(static_cast<const char*>(args->next_pointer())) + IntValue(0);
            return;
        }
        const auto* type = static_cast<const NodeType*>(args->next_pointer());
        if (type == nullptr) {
            ok = false;
            return;
        }
        const uint32_t flags = operation == kNodeTypeAdd ? 31 : type->mask;
        out += TextValue(type->name) + IntValue(int32_t(flags));
        const char16_t* const wide[] = {type->help_text, type->prefix, type->append};
        for (int i = 0; i < 3; ++i) {
            if (flags & (1u << i)) {
                out += WideValue(wide[i]);
            }
        }
        if (flags & 8) {
            out += TextValue(type->expanded_image);
        }
        if (flags & 16) {
            out += TextValue(type->collapsed_image);
        }
    }

    // The arguments of a row; `texts`, when given, gets one text per recorded argument.
    void Arguments(int operation, const int32_t* kinds, ui_krn_args* args, std::vector<std::u16string>* texts) {
        const int n = KindCount(kinds);
        const int tail = n > 0 && IsTail(kinds[n - 1]) ? kinds[n - 1] : 0;
        const int fixed = tail != 0 ? n - 1 : n;
        intptr_t words[kMaxKinds] = {};
        double numbers[kMaxKinds] = {};
        for (int i = 0; i < fixed; ++i) {
            if (kinds[i] == 12) {
                numbers[i] = args->next_double();
            } else if (kinds[i] == 8 || kinds[i] == 9 || kinds[i] == 10 || kinds[i] == 11 || kinds[i] == kCount) {
                words[i] = args->next_int();
            } else {
                words[i] = args->next_word();
            }
        }
        for (int i = 0; ok && i < n; ++i) {
            const size_t start = out.size();
            if (i == fixed) {
                if (tail == 2 || tail == 3) {
                    AttributeList(args);
                } else if (tail == 4) {
                    const int nested = args->next_int();
                    out += IntValue(nested);
                    Operation(nested, args);
                } else if (tail == 7) {
                    NodeTypeArgument(operation, args);
                } else {
                    FlagList(tail, args);
                }
            } else {
                const int at = kinds[i] >= 30 ? CountIndex(kinds, fixed, i) : -1;
                const int count = at >= 0 ? int(words[at]) : (words[i] != 0 ? 1 : 0);
                Fixed(kinds[i], words[i], numbers[i], count < 0 ? 0 : count);
            }
            if (texts != nullptr && kinds[i] != kOutput) {
                texts->push_back(out.substr(start));
                out.resize(start);
            }
        }
    }
};

// ---- Reading.

struct ArgToken {
    bool text;
    std::u16string value;
};

// The values as tokens: quoted texts, and numbers as they stand.
bool Tokenize(const std::u16string& values, std::vector<ArgToken>* tokens) {
    const char16_t* at = values.c_str();
    for (;;) {
        while (*at == u' ' || *at == u'\t' || *at == u'\r' || *at == u'\n') {
            ++at;
        }
        if (*at == 0) {
            return true;
        }
        if (*at == u'`' || *at == u'"') {
            std::u16string text;
            if (_ui_parser_read_wstr(&at, &text) != 1) {
                return false;
            }
            tokens->push_back({true, std::move(text)});
            continue;
        }
        const char16_t* start = at;
        while (*at != 0 && *at != u' ' && *at != u'\t' && *at != u'\r' && *at != u'\n') {
            ++at;
        }
        tokens->push_back({false, std::u16string(start, at)});
    }
}

struct Reader {
    int class_id;
    const std::vector<ArgToken>& tokens;
    size_t at = 0;
    ui_ghost_arguments* out; // null while only the shape is tried

    bool Int(int32_t* value) {
        if (at >= tokens.size() || tokens[at].text) {
            return false;
        }
        const char16_t* cursor = tokens[at].value.c_str();
        if (_ui_parser_read_int(&cursor, value) != 1 || *cursor != 0) {
            return false;
        }
        ++at;
        return true;
    }
    bool Double(double* value) {
        if (at >= tokens.size() || tokens[at].text) {
            return false;
        }
        const char16_t* cursor = tokens[at].value.c_str();
        if (_ui_parser_read_double(&cursor, value) != 1) {
            return false;
        }
        ++at;
        return true;
    }
    const std::u16string* WideToken() {
        return at < tokens.size() && tokens[at].text ? &tokens[at++].value : nullptr;
    }

    void Word(intptr_t word) {
        if (out != nullptr) {
            out->words.push_back(word);
        }
    }
    intptr_t KeepText(const std::u16string& text) {
        if (out == nullptr) {
            return 0;
        }
        out->texts.push_back(_ui_parser_narrow_of(text));
        return reinterpret_cast<intptr_t>(out->texts.back().c_str());
    }
    intptr_t KeepWide(const std::u16string& text) {
        if (out == nullptr) {
            return 0;
        }
        out->wides.push_back(text);
        return reinterpret_cast<intptr_t>(out->wides.back().c_str());
    }
    intptr_t KeepInts(std::vector<int32_t> ints) {
        if (out == nullptr) {
            return 0;
        }
        out->integers.push_back(std::move(ints));
        return reinterpret_cast<intptr_t>(out->integers.back().data());
    }

    bool TextWord(bool wide, intptr_t* word) {
        const std::u16string* text = WideToken();
        if (text == nullptr) {
            return false;
        }
        *word = wide ? KeepWide(*text) : KeepText(*text);
        return true;
    }

    bool Records(int kind, int count, intptr_t* word) {
        std::vector<int32_t> ints(size_t(count) * size_t(RecordWords(kind)), 0);
        for (int r = 0; r < count; ++r) {
            for (int i = 0; i < RecordInts(kind); ++i) {
                if (!Int(&ints[size_t(r * RecordWords(kind) + RecordFirst(kind) + i)])) {
                    return false;
                }
            }
        }
        *word = count > 0 ? KeepInts(std::move(ints)) : 0;
        return true;
    }

    bool Array(int kind, int count, intptr_t* word) {
        std::vector<int32_t> ints;
        std::vector<double> doubles;
        std::vector<intptr_t> pointers;
        for (int i = 0; i < count; ++i) {
            if (kind == 30) {
                int32_t value = 0;
                if (!Int(&value)) {
                    return false;
                }
                ints.push_back(value);
            } else if (kind == 31) {
                double value = 0;
                if (!Double(&value)) {
                    return false;
                }
                doubles.push_back(value);
            } else {
                intptr_t text = 0;
                if (!TextWord(kind == 33, &text)) {
                    return false;
                }
                pointers.push_back(text);
            }
        }
        *word = 0;
        if (out == nullptr || count == 0) {
            return true;
        }
        if (kind == 30) {
            *word = KeepInts(std::move(ints));
        } else if (kind == 31) {
            out->doubles.push_back(std::move(doubles));
            *word = reinterpret_cast<intptr_t>(out->doubles.back().data());
        } else {
            out->pointers.push_back(std::move(pointers));
            *word = reinterpret_cast<intptr_t>(out->pointers.back().data());
        }
        return true;
    }

    bool Image(intptr_t* word) {
        uiImageFrame frame{};
        if (!Int(&frame.flags) || ((frame.flags & UI_FRAME_WIDTH) && !Int(&frame.width)) ||
            ((frame.flags & UI_FRAME_HEIGHT) && !Int(&frame.height)) ||
            ((frame.flags & UI_FRAME_DEPTH) && !Int(&frame.depth)) ||
            ((frame.flags & UI_FRAME_HOTSPOT) && (!Int(&frame.hot_x) || !Int(&frame.hot_y)))) {
            return false;
        }
        std::vector<uint8_t> pixels;
        if (frame.flags & UI_FRAME_PIXELS) {
            const std::u16string* hex = WideToken();
            if (hex == nullptr || frame.width <= 0 || frame.height <= 0 ||
                uint64_t(frame.width) * uint64_t(frame.height) > hex->size()) {
                return false;
            }
            // Bounded by the text's length, so the product cannot overflow.
            const size_t size = size_t(frame.width) * size_t(frame.height) * (frame.depth >= 24 ? 4 : 1);
            if (hex->size() % 2 != 0 || hex->size() / 2 != size) {
                return false;
            }
            const auto nibble = [](char16_t c) {
                return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
            };
            for (size_t i = 0; i < size; ++i) {
                const int high = nibble((*hex)[2 * i]);
                const int low = nibble((*hex)[2 * i + 1]);
                if (high < 0 || low < 0) {
                    return false;
                }
                pixels.push_back(uint8_t(high << 4 | low));
            }
        }
        *word = 0;
        if (out != nullptr) {
            out->bytes.push_back(std::move(pixels));
            frame.pixels = out->bytes.back().empty() ? nullptr : out->bytes.back().data();
            out->bytes.emplace_back(sizeof frame);
            std::memcpy(out->bytes.back().data(), &frame, sizeof frame);
            *word = reinterpret_cast<intptr_t>(out->bytes.back().data());
        }
        return true;
    }

    // A fixed argument; `count` is the element count of an array, and the record count of a record
    // array (which the writer takes from its count argument, else one).
    bool Fixed(int kind, int count, int32_t* number) {
        intptr_t word = 0;
        int32_t value = 0;
        switch (kind) {
        case kOutput:
            if (out != nullptr) {
                out->pointers.emplace_back(kScratchWords, 0);
                word = reinterpret_cast<intptr_t>(out->pointers.back().data());
            }
            break;
        case 8:
        case 10:
        case kCount:
            if (!Int(&value)) {
                return false;
            }
            *number = value;
            word = value;
            break;
        case 9:
        case 11:
            if (WideToken() == nullptr || !Int(&value)) {
                return false;
            }
            word = value;
            break;
        case 12: {
            double d = 0;
            if (!Double(&d)) {
                return false;
            }
            std::memcpy(&word, &d, sizeof d);
            break;
        }
        case 13:
        case 15:
            if (!TextWord(kind == 15, &word)) {
                return false;
            }
            break;
        case 14: {
            const std::u16string* name = WideToken();
            if (name == nullptr) {
                return false;
            }
            const std::string narrow = _ui_parser_narrow_of(*name);
            const int id = _ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>(narrow.c_str()));
            if (id < 0) {
                return false;
            }
            word = id;
            break;
        }
        case 22:
            if (!Image(&word)) {
                return false;
            }
            break;
        default:
            if (kind >= 16 && kind <= 21) {
                if (!Records(kind, 1, &word)) {
                    return false;
                }
            } else if ((kind >= 23 && kind <= 28) || (kind >= 34 && kind <= 39)) {
                int32_t records = 0;
                if (!Int(&records) || records < 0 || (kind <= 28 && records > 1) ||
                    (kind >= 34 && records != 0 && records != count) || size_t(records) > tokens.size()) {
                    return false;
                }
                if (!Records(kind <= 28 ? kind - 7 : kind - 18, records, &word)) {
                    return false;
                }
            } else if (kind >= 30 && kind <= 33) {
                if (!Array(kind, count, &word)) {
                    return false;
                }
            } else {
                return false;
            }
        }
        Word(word);
        return true;
    }

    bool Operation(int operation) {
        const ui_ghost_operation_row* row = _ui_krn_ghost_operation_row(operation, class_id);
        return row != nullptr && Arguments(operation, row->kinds, false);
    }

    bool AttributeList() {
        for (;;) {
            int32_t id = 0;
            if (WideToken() == nullptr || !Int(&id)) {
                return false;
            }
            Word(id);
            if (id == 0) {
                return true;
            }
            const int type = _ui_attr_data_type(id);
            const int base = type & ~kArrayFlag;
            if (id == kOperationAttribute) {
                int32_t nested = 0;
                if (!Int(&nested)) {
                    return false;
                }
                Word(nested);
                if (!Operation(nested)) {
                    return false;
                }
                continue;
            }
            if (type == 0 || base == 5 || id == kActionAttribute) {
                return false;
            }
            intptr_t word = 0;
            if (type & kArrayFlag) {
                int32_t count = 0;
                if (!Int(&count) || count < 0 || size_t(count) > tokens.size() ||
                    !Array(base == 2 ? 31 : base == 3 ? 32 : base == 4 ? 33 : 30, count, &word)) {
                    return false;
                }
                Word(count);
            } else if (base == 2) {
                double d = 0;
                if (!Double(&d)) {
                    return false;
                }
                if (out != nullptr) {
                    out->doubles.push_back({d});
                    word = reinterpret_cast<intptr_t>(out->doubles.back().data());
                }
            } else if (base == 3 || base == 4) {
                if (!TextWord(base == 4, &word)) {
                    return false;
                }
            } else {
                int32_t value = 0;
                if (!Int(&value)) {
                    return false;
                }
                word = value;
            }
            Word(word);
        }
    }

    bool FlagList(int kind) {
        for (;;) {
            int32_t flag = 0;
            if (!Int(&flag)) {
                return false;
            }
            Word(flag);
            if (flag == 0) {
                return true;
            }
            intptr_t word = 0;
            int32_t value = 0;
            // Only the flags the writer writes, each with its value: another flag would leave the words
            // out of step with what the operation takes after it.
            const bool wide = flag == 1 || (kind == 5 && flag == 2);
            const bool text = kind == 5 && (flag == 4 || flag == 8);
            const bool number = kind == 5 ? flag == 0x40 || flag == 0x80 || flag == 0x100 || flag == 0x200 ||
                                                flag == 0x4000 || flag == 0x8000
                                          : flag == 2 || flag == 4 || flag == 8;
            if (wide || text) {
                if (!TextWord(wide, &word)) {
                    return false;
                }
            } else if (number && Int(&value)) {
                word = value;
            } else {
                return false;
            }
            Word(word);
        }
    }

    bool NodeTypeArgument(int operation) {
        const std::u16string* name = WideToken();
        int32_t flags = 0;
        if (name == nullptr || !Int(&flags)) {
            return false;
        }
        NodeType type{};
        type.name = reinterpret_cast<const char*>(KeepText(*name));
        type.mask = uint32_t(flags);
        const char16_t** wide[] = {&type.help_text, &type.prefix, &type.append};
        intptr_t word = 0;
        for (int i = 0; i < 3; ++i) {
            if ((flags & (1 << i)) != 0) {
                if (!TextWord(true, &word)) {
                    return false;
                }
                *wide[i] = reinterpret_cast<const char16_t*>(word);
            }
        }
        const char** images[] = {&type.expanded_image, &type.collapsed_image};
        for (int i = 0; i < 2; ++i) {
            if ((flags & (8 << i)) != 0) {
                if (!TextWord(false, &word)) {
                    return false;
                }
                *images[i] = reinterpret_cast<const char*>(word);
            }
        }
        if (operation == kNodeTypeDelete) {
            Word(reinterpret_cast<intptr_t>(type.name));
        } else if (out != nullptr) {
            out->bytes.emplace_back(sizeof type);
            std::memcpy(out->bytes.back().data(), &type, sizeof type);
            Word(reinterpret_cast<intptr_t>(out->bytes.back().data()));
        }
        return true;
    }

    // The tail of a row: an attribute list, a nested operation, a node-type descriptor or flags.
    bool Tail(int tail, int operation) {
        if (tail == 2 || tail == 3) {
            return AttributeList();
        }
        if (tail == 4) {
            int32_t nested = 0;
            if (!Int(&nested)) {
                return false;
            }
            Word(nested);
            return Operation(nested);
        }
        return tail == 7 ? NodeTypeArgument(operation) : FlagList(tail);
    }

    // The arguments of a row from the fixed argument `from` on; `counts` holds the values of the
    // count arguments read so far. An array written before its count gets each count in turn until
    // the rest of the row fits and its count argument agrees. At the top the tokens must be used up.
    bool FixedFrom(const int32_t* kinds, int fixed, int from, std::vector<int32_t>& counts, bool top,
                   int operation, int tail) {
        for (int i = from; i < fixed; ++i) {
            const int count_at = kinds[i] >= 30 && kinds[i] <= 39 ? CountIndex(kinds, fixed, i) : -1;
            int count = 1;
            if (count_at > i) {
                bool found = false;
                for (size_t tried = 0; !found && tried <= tokens.size() - this->at; ++tried) {
                    Reader trial{class_id, tokens, this->at, nullptr};
                    std::vector<int32_t> trial_counts = counts;
                    int32_t unused = 0;
                    found = trial.Fixed(kinds[i], int(tried), &unused) &&
                            trial.FixedFrom(kinds, fixed, i + 1, trial_counts, top, operation, tail) &&
                            trial_counts[size_t(count_at)] == int32_t(tried);
                    count = int(tried);
                }
                if (!found) {
                    return false;
                }
            } else if (count_at >= 0) {
                count = counts[size_t(count_at)];
                if (count < 0) {
                    return false;
                }
            }
            int32_t number = 0;
            if (!Fixed(kinds[i], count, &number)) {
                return false;
            }
            if (kinds[i] == kCount) {
                counts[size_t(i)] = number;
            }
        }
        if (tail != 0 && !Tail(tail, operation)) {
            return false;
        }
        return !top || at == tokens.size();
    }

    bool Arguments(int operation, const int32_t* kinds, bool top) {
        const int n = KindCount(kinds);
        const int tail = n > 0 && IsTail(kinds[n - 1]) ? kinds[n - 1] : 0;
        const int fixed = tail != 0 ? n - 1 : n;
        std::vector<int32_t> counts(size_t(kMaxKinds), -1);
        return FixedFrom(kinds, fixed, 0, counts, top, operation, tail);
    }
};

} // namespace

bool _ui_ghost_write_arguments(int class_id, int operation, const int32_t* kinds, ui_krn_args* arguments,
                               std::vector<std::u16string>* texts) {
    Writer writer{class_id, {}};
    writer.Arguments(operation, kinds, arguments, texts);
    return writer.ok;
}

bool _ui_ghost_read_arguments(int class_id, int operation, const int32_t* kinds,
                              const std::vector<std::u16string>& texts, ui_ghost_arguments* out) {
    std::u16string values;
    for (const std::u16string& text : texts) {
        values += text;
    }
    std::vector<ArgToken> tokens;
    if (!Tokenize(values, &tokens)) {
        return false;
    }
    Reader reader{class_id, tokens, 0, out};
    return reader.Arguments(operation, kinds, true);
}
