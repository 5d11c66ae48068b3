/*
 * Converts between the text of a trail line and the program's own data. For recording, an
 * attribute is copied into a ui_trail_value, the writer for its type code turns that into text,
 * and the text is emitted in pieces. Playback goes the other way: a reader fills the value from
 * the cursor, and the value is then stored in the attribute. The type code decides which of the
 * value's vectors is used, so filling and storing must choose the same one. Action words and ids
 * are mapped here too.
 */
#include "ui/events/trail/format.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Characters past the 63rd are dropped before the lookup, so a longer word is judged by its
// beginning alone.
constexpr size_t kWordMax = 63;

// Takes the type code without its array flag. It decides how integer arrays are both read and
// stored, so a wrong size here would break the stepping in both directions.
size_t ElementSize(int element) {
    return element == 2 ? sizeof(double) : element == 1 || element == 6 ? sizeof(int32_t) : sizeof(void*);
}

// A pointer-sized element is cut to its low 32 bits, because a trail value holds integers as
// int32_t.
int32_t IntElement(const void* elements, int element, int i) {
    if (ElementSize(element) == sizeof(int32_t)) {
        return static_cast<const int32_t*>(elements)[i];
    }
    return int32_t(static_cast<const intptr_t*>(elements)[i]);
}

} // namespace

// The high bit of each character is cleared before the lookup. The table is tried first, then the
// numbered user actions: "UserDefined3" gives n = 3 and so UI_FIRST_USER_ACTION + 2.
int _ui_trail_action_of_word(std::string_view word) {
    std::string seven_bit;
    for (size_t i = 0; i < word.size() && i < kWordMax; ++i) {
        seven_bit += char(word[i] & 0x7F);
    }
    // Every line names its action: the words are looked up in a table made once, where a word that
    // two actions share stands for the lower id.
    static const std::unordered_map<std::string, int> actions = [] {
        std::unordered_map<std::string, int> table;
        for (int action = 1; action < UI_ACTION_COUNT; ++action) {
            const char* known = _ui_action_word(action);
            if (known != nullptr && *known != 0) {
                // emplace leaves an existing key alone, and with ids visited in ascending order
                // that is what lets the lower id win. Assigning through the index operator would
                // let the higher one win.
                table.emplace(known, action);
            }
        }
        return table;
    }();
    if (const auto found = actions.find(seven_bit); found != actions.end()) {
        return found->second;
    }
    constexpr std::string_view kUser = "UserDefined";
    // Exactly one character may follow the prefix. A character that is no digit, or a 0, gives an
    // n outside the range and falls through to -1.
    if (seven_bit.size() == kUser.size() + 1 && seven_bit.compare(0, kUser.size(), kUser) == 0) {
        const int n = seven_bit.back() - '0';
        if (n >= 1 && n <= UI_LAST_USER_ACTION - UI_FIRST_USER_ACTION + 1) {
            return UI_FIRST_USER_ACTION + n - 1;
        }
    }
    return -1;
}

std::string _ui_trail_word_of_action(int action) {
    if (action >= UI_FIRST_USER_ACTION && action <= UI_LAST_USER_ACTION) {
        return "UserDefined" + std::to_string(action - UI_FIRST_USER_ACTION + 1);
    }
    // The bounds are checked first so that _ui_action_word is asked only about ids below
    // UI_ACTION_COUNT.
    const char* word = action >= 0 && action < UI_ACTION_COUNT ? _ui_action_word(action) : nullptr;
    return word != nullptr ? word : "";
}

// An unknown type fails before anything is emitted, and the line end that last may ask for is not
// written either.
int _ui_trail_write_value_by_type(const ui_trail_value& value, int type, int first, int last) {
    const ui_parser_writer writer = _ui_parser_writer_of_type(type);
    if (writer == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "Unknown data type, %d", type);
        return -1;
    }
    return _ui_trail_write_value(value, writer, first, last);
}

int _ui_trail_write_value(const ui_trail_value& value, ui_parser_writer writer, int, int last) {
    const std::u16string text = writer(value);
    // The output takes a value in pieces of at most 80 characters.
    constexpr size_t kEmitPiece = 80;
    // A text of 200 characters goes out as 80, 80 and 40. An empty text emits no piece, but the
    // steps after the loop still run.
    for (size_t at = 0; at < text.size(); at += kEmitPiece) {
        _ui_trail_emit(std::u16string_view(text).substr(at, kEmitPiece));
    }
    _ui_trail_mapkey_concat(text, 0);
    if (last == 0) {
        _ui_trail_emit(u" \\\n");
    } else if (last != -1) {
        _ui_trail_end_line();
    }
    return 0;
}

int _ui_trail_read_value_by_type(ui_trail_value* out, const char16_t** cursor, int type) {
    static const char* const kCaller = "_ui_trail_read_value_by_type";
    const ui_parser_reader reader = _ui_parser_reader_of_type(type);
    if (reader == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Unknown data type, %d", kCaller, type);
        return -1;
    }
    out->type = type;
    // A null cursor is what an earlier read leaves at the end of the text, so asking for one value
    // too many is reported here instead of being read as an empty value.
    if (cursor == nullptr || *cursor == nullptr || reader(cursor, out) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Error reading value of type <%d>", kCaller, type);
        return -1;
    }
    if (**cursor == 0) {
        *cursor = nullptr;
    }
    return out->count;
}

bool _ui_trail_value_of_attr(DBHandle component, int attribute, ui_trail_value* value) {
    const int type = _ui_attr_data_type(attribute);
    const int element = type & ~DB_KIND_ARRAY;
    *value = ui_trail_value{};
    value->type = type;
    void* stored = nullptr;
    double number = 0.0;
    // A single double needs a slot of its own type. Other single values, and the address of an
    // array, arrive in the pointer-sized slot.
    const int count = _ui_attr_retrieve(
        component, attribute,
        element == 2 && !(type & DB_KIND_ARRAY) ? static_cast<void*>(&number) : static_cast<void*>(&stored));
    if (count < 0) {
        return false;
    }
    value->count = count;
    if (!(type & DB_KIND_ARRAY)) {
        switch (element) {
        case 2:
            value->doubles.push_back(number);
            break;
        case 3:
            value->texts.emplace_back(stored != nullptr ? static_cast<const char*>(stored) : "");
            break;
        case 4:
            value->wide_texts.emplace_back(btk::u16::view(static_cast<const char16_t*>(stored)));
            break;
        default: {
            int32_t integer = 0;
            // Takes the first four bytes of the slot, where a 32-bit store lands, rather than
            // converting the whole pointer.
            std::memcpy(&integer, &stored, sizeof integer);
            value->ints.push_back(integer);
        }
        }
        return true;
    }
    // A null array adds no elements, whatever the count.
    for (int i = 0; i < count && stored != nullptr; ++i) {
        switch (element) {
        case 2:
            value->doubles.push_back(static_cast<const double*>(stored)[i]);
            break;
        case 3:
            value->texts.emplace_back(static_cast<const char* const*>(stored)[i]);
            break;
        case 4:
            value->wide_texts.emplace_back(btk::u16::view(static_cast<const char16_t* const*>(stored)[i]));
            break;
        default:
            value->ints.push_back(IntElement(stored, element, i));
        }
    }
    return true;
}

int _ui_trail_set_attr_value(DBHandle component, int attribute, const ui_trail_value& value) {
    const int type = _ui_attr_data_type(attribute);
    const int element = type & ~DB_KIND_ARRAY;
    // A single value needs one element in the matching vector, else -1 is returned and the
    // attribute stays as it was. An array may be empty and is then stored with count 0.
    if (!(type & DB_KIND_ARRAY)) {
        switch (element) {
        // A double is handed over by address, since the argument is an intptr_t, while a plain
        // integer travels in the argument itself.
        case 2:
            return value.doubles.empty() ? -1
                                         : _ui_attr_modify(component, attribute,
                                                           reinterpret_cast<intptr_t>(&value.doubles[0]), 0);
        case 3:
            return value.texts.empty()
                       ? -1
                       : _ui_attr_modify(component, attribute,
                                         reinterpret_cast<intptr_t>(value.texts[0].c_str()), 0);
        case 4:
            return value.wide_texts.empty()
                       ? -1
                       : _ui_attr_modify(component, attribute,
                                         reinterpret_cast<intptr_t>(value.wide_texts[0].c_str()), 0);
        default:
            return value.ints.empty() ? -1 : _ui_attr_modify(component, attribute, value.ints[0], 0);
        }
    }
    switch (element) {
    case 2:
        return _ui_attr_modify(component, attribute, reinterpret_cast<intptr_t>(value.doubles.data()),
                               int(value.doubles.size()));
    case 3: {
        // These pointers borrow the strings held by value, so the list is good only while value
        // lives unchanged.
        std::vector<const char*> texts;
        for (const std::string& t : value.texts) {
            texts.push_back(t.c_str());
        }
        return _ui_attr_modify(component, attribute, reinterpret_cast<intptr_t>(texts.data()),
                               int(texts.size()));
    }
    case 4: {
        std::vector<const char16_t*> texts;
        for (const std::u16string& t : value.wide_texts) {
            texts.push_back(t.c_str());
        }
        return _ui_attr_modify(component, attribute, reinterpret_cast<intptr_t>(texts.data()),
                               int(texts.size()));
    }
    default:
        if (ElementSize(element) == sizeof(int32_t)) {
            return _ui_attr_modify(component, attribute, reinterpret_cast<intptr_t>(value.ints.data()),
                                   int(value.ints.size()));
        }
        // The attribute's elements are pointer-sized here, so each int32_t is widened first. With
        // 8-byte pointers, passing the 4-byte array directly would make two integers look like one
        // element.
        std::vector<intptr_t> wide(value.ints.begin(), value.ints.end());
        return _ui_attr_modify(component, attribute, reinterpret_cast<intptr_t>(wide.data()),
                               int(wide.size()));
    }
}
