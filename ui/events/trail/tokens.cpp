#include "ui/events/trail/tokens.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "ui/events/ghost.h"
#include "ui/kernel/msg/msg.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kPieceWidth = 78;
constexpr char16_t kByteMarker = 0xE000;
constexpr size_t kGrowth = 260;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void SkipBlanks(const char16_t*& at) {
    while (*at != 0 && IsBlank(*at)) {
        ++at;
    }
}

// The escape letter of a character that needs one, 0 for none.
char16_t EscapeOf(char16_t c) {
    switch (c) {
    case u'\n':
        return u'n';
    case 0x1A:
        return u'z';
    case u'"':
    case u'\\':
    case u'`':
        return c;
    default:
        return 0;
    }
}

// The narrow text as wide text; the U+E000 form when it does not convert whole or holds U+E000
// itself (which would read back as the marker).
std::u16string WidenForToken(std::string_view bytes, bool& invalid) {
    invalid = false;
    if (std::optional<std::u16string> whole = btk::u16::try_widen(bytes)) {
        const size_t marker = whole->find(kByteMarker);
        if (marker == std::u16string::npos) {
            return *whole;
        }
        std::string front = btk::u16::narrow(std::u16string_view(*whole).substr(0, marker));
        std::u16string out = whole->substr(0, marker);
        out += kByteMarker;
        for (size_t i = front.size(); i < bytes.size(); ++i) {
            out += char16_t(static_cast<unsigned char>(bytes[i]));
        }
        return out;
    }
    invalid = true;
    size_t keep = bytes.size();
    std::u16string front;
    while (keep > 0) {
        --keep;
        if (std::optional<std::u16string> part = btk::u16::try_widen(bytes.substr(0, keep))) {
            front = *part;
            break;
        }
    }
    front += kByteMarker;
    for (size_t i = keep; i < bytes.size(); ++i) {
        front += char16_t(static_cast<unsigned char>(bytes[i]));
    }
    return front;
}

// The number at the cursor through the C conversion; false at the end of the text or for an integer
// outside 32 bits.
template <typename T> bool ReadNumber(const char16_t*& at, T* out, bool integer) {
    SkipBlanks(at);
    if (*at == 0) {
        return false;
    }
    std::string digits;
    for (const char16_t* p = at; *p != 0 && !IsBlank(*p) && *p < 128; ++p) {
        digits += char(*p);
    }
    char* end = nullptr;
    *out = 0;
    if (integer) {
        // A number outside 32 bits is refused rather than wrapped: a wrapped value would name some
        // other component, key or size than the one written.
        errno = 0;
        const long long value = std::strtoll(digits.c_str(), &end, 10);
        if (end != digits.c_str() &&
            (errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
             value > std::numeric_limits<int32_t>::max())) {
            return false;
        }
        *out = T(value);
    } else {
        *out = T(std::strtod(digits.c_str(), &end));
    }
    // A text that is no number reads as 0; the token is passed over all the same.
    if (end == digits.c_str()) {
        *out = 0;
    }
    while (*at != 0 && !IsBlank(*at)) {
        ++at;
    }
    SkipBlanks(at);
    return true;
}

int ReadElement(const char16_t** cursor, ui_trail_value* out, int kind) {
    switch (kind) {
    case 1: {
        int32_t v = 0;
        if (_ui_parser_read_int(cursor, &v) != 1) {
            return -1;
        }
        out->ints.push_back(v);
        return 1;
    }
    case 2: {
        double v = 0;
        if (_ui_parser_read_double(cursor, &v) != 1) {
            return -1;
        }
        out->doubles.push_back(v);
        return 1;
    }
    case 3: {
        std::string v;
        if (_ui_parser_read_str(cursor, &v) != 1) {
            return -1;
        }
        out->texts.push_back(std::move(v));
        return 1;
    }
    case 4: {
        std::u16string v;
        if (_ui_parser_read_wstr(cursor, &v) != 1) {
            return -1;
        }
        out->wide_texts.push_back(std::move(v));
        return 1;
    }
    default:
        return -1;
    }
}

std::u16string WriteElement(const ui_trail_value& value, int kind, size_t i) {
    switch (kind) {
    case 1:
        return _ui_parser_write_int(value.ints[i]);
    case 2:
        return _ui_parser_write_double(&value.doubles[i]);
    case 3:
        return _ui_parser_write_str(value.texts[i].c_str());
    default:
        return _ui_parser_write_wstr(value.wide_texts[i]);
    }
}

size_t ElementCount(const ui_trail_value& value, int kind) {
    switch (kind) {
    case 1:
        return value.ints.size();
    case 2:
        return value.doubles.size();
    case 3:
        return value.texts.size();
    default:
        return value.wide_texts.size();
    }
}

int ReadScalar(const char16_t** cursor, ui_trail_value* out, int kind) {
    out->count = 0;
    if (ReadElement(cursor, out, kind) != 1) {
        return -1;
    }
    out->count = 1;
    return 1;
}

int ReadIntValue(const char16_t** c, ui_trail_value* o) {
    return ReadScalar(c, o, 1);
}
int ReadDoubleValue(const char16_t** c, ui_trail_value* o) {
    return ReadScalar(c, o, 2);
}
int ReadStrValue(const char16_t** c, ui_trail_value* o) {
    return ReadScalar(c, o, 3);
}
int ReadWstrValue(const char16_t** c, ui_trail_value* o) {
    return ReadScalar(c, o, 4);
}
int ReadIntArray(const char16_t** c, ui_trail_value* o) {
    return _ui_parser_build_read_array(c, o, 1);
}
int ReadDoubleArray(const char16_t** c, ui_trail_value* o) {
    return _ui_parser_build_read_array(c, o, 2);
}
int ReadStrArray(const char16_t** c, ui_trail_value* o) {
    return _ui_parser_build_read_array(c, o, 3);
}
int ReadWstrArray(const char16_t** c, ui_trail_value* o) {
    return _ui_parser_build_read_array(c, o, 4);
}
std::u16string WriteIntValue(const ui_trail_value& v) {
    return WriteElement(v, 1, 0);
}
std::u16string WriteDoubleValue(const ui_trail_value& v) {
    return WriteElement(v, 2, 0);
}
std::u16string WriteStrValue(const ui_trail_value& v) {
    return WriteElement(v, 3, 0);
}
std::u16string WriteWstrValue(const ui_trail_value& v) {
    return WriteElement(v, 4, 0);
}
std::u16string WriteIntArray(const ui_trail_value& v) {
    return _ui_parser_build_write_array(v, 1);
}
std::u16string WriteDoubleArray(const ui_trail_value& v) {
    return _ui_parser_build_write_array(v, 2);
}
std::u16string WriteStrArray(const ui_trail_value& v) {
    return _ui_parser_build_write_array(v, 3);
}
std::u16string WriteWstrArray(const ui_trail_value& v) {
    return _ui_parser_build_write_array(v, 4);
}

struct TypeRow {
    int type;
    ui_parser_reader reader;
    ui_parser_writer writer;
};

constexpr TypeRow kTypes[] = {
    {1, ReadIntValue, WriteIntValue},       {6, ReadIntValue, WriteIntValue},
    {7, ReadIntValue, WriteIntValue},       {8, ReadIntValue, WriteIntValue},
    {2, ReadDoubleValue, WriteDoubleValue}, {3, ReadStrValue, WriteStrValue},
    {4, ReadWstrValue, WriteWstrValue},     {0x101, ReadIntArray, WriteIntArray},
    {0x106, ReadIntArray, WriteIntArray},   {0x107, ReadIntArray, WriteIntArray},
    {0x108, ReadIntArray, WriteIntArray},   {0x102, ReadDoubleArray, WriteDoubleArray},
    {0x103, ReadStrArray, WriteStrArray},   {0x104, ReadWstrArray, WriteWstrArray},
};

const TypeRow* RowOf(int type) {
    for (const TypeRow& row : kTypes) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::u16string _ui_parser_write_wstr(std::u16string_view text) {
    std::u16string out;
    out.reserve(kGrowth);
    out += u" `";
    int columns = 2;
    bool after_break = false;
    for (const char16_t c : text) {
        char16_t escape = EscapeOf(c);
        int width = escape != 0 ? 2 : 1;
        if (columns + width > kPieceWidth) {
            out += u"\\\n";
            columns = 0;
            after_break = true;
        }
        if (after_break && c == u'!') {
            escape = u'!';
            width = 2;
        }
        after_break = false;
        if (escape != 0) {
            out += u'\\';
            out += escape;
        } else {
            out += c;
        }
        columns += width;
    }
    out += u'`';
    return out;
}

std::u16string _ui_parser_write_str(const char* text) {
    const std::string_view bytes = text != nullptr ? text : "";
    bool invalid = false;
    const std::u16string wide = WidenForToken(bytes, invalid);
    // A ghost session records file names and texts of every kind; they are not faults of its own.
    if (invalid && _ui_ghost_is_recording() == 0) {
        const std::string shown(bytes);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Found invalid text string: %s", "_ui_parser_write_str",
                      shown.c_str());
        dbg_err_crash("_ui_parser_write_str", "Found invalid text string: %s", shown.c_str());
    }
    return _ui_parser_write_wstr(wide);
}

namespace {

// One token from at: a word up to the next blank, or a text between quotes, with the escapes undone.
// The characters go into text as they are; with ascii_only a character past ASCII stops the read
// (false), so that the caller can take the general path. False too at the end of the line.
template <class Text>
bool ReadToken(const char16_t*& at, Text& text, bool ascii_only) {
    bool quoted = false;
    bool escape = false;
    bool collected = false;
    for (;; ++at) {
        const char16_t c = *at;
        if (c == 0 || (ascii_only && c >= 0x80)) {
            return false;
        }
        if (IsBlank(c)) {
            if (quoted) {
                text += typename Text::value_type(c);
            } else if (collected) {
                break;
            }
            escape = false;
            continue;
        }
        if (c == u'"' || c == u'`') {
            if (escape) {
                text += typename Text::value_type(c);
                escape = false;
                collected = true;
            } else if (quoted) {
                ++at;
                break;
            } else {
                quoted = true;
                collected = true;
            }
            continue;
        }
        if (c == u'\\' && !escape) {
            escape = true;
            continue;
        }
        if (escape && c == u'n') {
            text += typename Text::value_type(u'\n');
        } else if (escape && c == u'z') {
            text += typename Text::value_type(0x1A);
        } else {
            text += typename Text::value_type(c);
        }
        escape = false;
        collected = true;
    }
    SkipBlanks(at);
    return true;
}

} // namespace

int _ui_parser_read_wstr(const char16_t** cursor, std::u16string* out) {
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    const char16_t* at = *cursor;
    std::u16string text;
    if (!ReadToken(at, text, false)) {
        return -1;
    }
    *cursor = at;
    *out = std::move(text);
    return 1;
}

std::string _ui_parser_narrow_of(std::u16string_view text) {
    const size_t marker = text.find(kByteMarker);
    std::string out = btk::u16::narrow(text.substr(0, marker));
    if (marker != std::u16string_view::npos) {
        for (const char16_t c : text.substr(marker + 1)) {
            out += char(c & 0xFF);
        }
    }
    return out;
}

std::u16string _ui_trail_widen_line(std::string_view bytes) {
    std::u16string wide(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte >= 0x80) {
            return btk::u16::widen_or_bytes(bytes);
        }
        wide[i] = byte;
    }
    return wide;
}

std::string _ui_trail_narrow_line(std::u16string_view text) {
    std::string bytes(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0 || text[i] >= 0x80) {
            return btk::u16::narrow(text);
        }
        bytes[i] = char(text[i]);
    }
    return bytes;
}

int _ui_parser_read_str(const char16_t** cursor, std::string* out) {
    if (out == nullptr || cursor == nullptr || *cursor == nullptr) {
        return -1;
    }
    // Names and most texts are ASCII, whose narrow form is the same characters: read straight into
    // bytes, and only a token with other characters goes through wide text.
    const char16_t* at = *cursor;
    std::string bytes;
    if (ReadToken(at, bytes, true)) {
        *cursor = at;
        *out = std::move(bytes);
        return 1;
    }
    std::u16string wide;
    if (_ui_parser_read_wstr(cursor, &wide) != 1) {
        return -1;
    }
    *out = _ui_parser_narrow_of(wide);
    return 1;
}

int _ui_parser_read_int(const char16_t** cursor, int32_t* out) {
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    const char16_t* at = *cursor;
    if (!ReadNumber(at, out, true)) {
        return -1;
    }
    *cursor = at;
    return 1;
}

int _ui_parser_read_double(const char16_t** cursor, double* out) {
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    const char16_t* at = *cursor;
    if (!ReadNumber(at, out, false)) {
        return -1;
    }
    *cursor = at;
    return 1;
}

std::u16string _ui_parser_write_int(int32_t value) {
    return u" " + btk::u16::number(value);
}

std::u16string _ui_parser_write_double(const double* value) {
    char text[64];
    std::snprintf(text, sizeof text, " %lf", value != nullptr ? *value : 0.0);
    return btk::u16::widen(text);
}

int _ui_parser_build_read_array(const char16_t** cursor, ui_trail_value* out, int element_kind) {
    static const char* const kCaller = "_ui_parser_build_read_array";
    int32_t count = 0;
    if (_ui_parser_read_int(cursor, &count) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to read count of entries in array", kCaller);
        return -1;
    }
    count = count < 0 ? 0 : count;
    // Every element takes at least two characters (its blank and one more): a count the text left
    // cannot hold fails before anything is allocated.
    const size_t left = btk::u16::length(*cursor);
    if (size_t(count) > left / 2 + 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: premature end of array, read %d, expected %d", kCaller, 0, count);
        return -1;
    }
    ui_trail_value read;
    read.type = out->type;
    for (int32_t i = 0; i < count; ++i) {
        if (**cursor == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: premature end of array, read %d, expected %d", kCaller,
                          int(i), count);
            return -1;
        }
        if (ReadElement(cursor, &read, element_kind) != 1) {
            return -1;
        }
    }
    SkipBlanks(*cursor);
    read.count = count;
    *out = std::move(read);
    return count;
}

std::u16string _ui_parser_build_write_array(const ui_trail_value& value, int element_kind) {
    const size_t count = ElementCount(value, element_kind);
    std::u16string out = _ui_parser_write_int(int32_t(count));
    size_t piece_start = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::u16string element = WriteElement(value, element_kind, i);
        if (out.size() - piece_start + element.size() > kPieceWidth) {
            out += u"\\\n";
            piece_start = out.size();
        }
        out += element;
        const size_t last_break = out.rfind(u'\n');
        if (last_break != std::u16string::npos && last_break + 1 > piece_start) {
            piece_start = last_break + 1;
        }
    }
    return out;
}

ui_parser_reader _ui_parser_reader_of_type(int type) {
    const TypeRow* row = RowOf(type);
    return row != nullptr ? row->reader : nullptr;
}

ui_parser_writer _ui_parser_writer_of_type(int type) {
    const TypeRow* row = RowOf(type);
    return row != nullptr ? row->writer : nullptr;
}
