#include "basictk/baselib/streamsrc/propmap.h"

#include "basictk/baselib/streamsrc/filestream.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <cstring>
#include <new>

namespace {

// Open tags of one element are kept on a stack of this depth.
constexpr int32_t kPropMaxDepth = 64;
// Marks an escaped delimiter in a value; the byte after it is the delimiter
// with bit 6 flipped.
constexpr char kPropEscape = 0x10;

char prop_letter(int32_t type) {
    switch (type) {
    case BTK_PROP_BYTE:
        return 'B';
    case BTK_PROP_SHORT:
        return 'S';
    case BTK_PROP_INT:
        return 'i';
    case BTK_PROP_LONG:
        return 'l';
    case BTK_PROP_DOUBLE:
        return 'f';
    case BTK_PROP_BOOL:
        return 'b';
    case BTK_PROP_POINTER:
        return 'p';
    case BTK_PROP_ULONG:
        return 'u';
    case BTK_PROP_CHAR:
        return 'c';
    case BTK_PROP_TEXT:
        return 's';
    case BTK_PROP_MAP:
        return 'g';
    default:
        return '?';
    }
}

int32_t prop_type_of_letter(char letter) {
    static constexpr int32_t kTypes[] = {BTK_PROP_BYTE,   BTK_PROP_SHORT, BTK_PROP_INT,     BTK_PROP_LONG,
                                         BTK_PROP_DOUBLE, BTK_PROP_BOOL,  BTK_PROP_POINTER, BTK_PROP_ULONG,
                                         BTK_PROP_CHAR,   BTK_PROP_TEXT,  BTK_PROP_MAP};
    for (int32_t type : kTypes) {
        if (prop_letter(type) == letter) {
            return type;
        }
    }
    return BTK_PROP_UNKNOWN;
}

void prop_free_value(btkProperties::PropField* field) {
    if (field->type == BTK_PROP_TEXT) {
        delete field->value.text;
    } else if (field->type == BTK_PROP_MAP && field->value.map != nullptr) {
        field->value.map->Release();
    }
    field->value.number = 0;
}

void prop_delete_field(btkPropertyMap::MapPropField* field) {
    prop_free_value(field);
    delete field;
}

bool prop_equal_no_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y) {
            return false;
        }
    }
    return *a == *b;
}

// The value's text form; false for a type that has none.
bool prop_value_text(const btkProperties::PropField& field, std::string* out) {
    char text[64];
    switch (field.type) {
    case BTK_PROP_BYTE:
        btk_snprintf(text, sizeof text, "%hhi", static_cast<signed char>(field.value.number));
        break;
    case BTK_PROP_SHORT:
        btk_snprintf(text, sizeof text, "%hi", static_cast<short>(field.value.number));
        break;
    case BTK_PROP_INT:
        btk_snprintf(text, sizeof text, "%d", static_cast<int32_t>(field.value.number));
        break;
    case BTK_PROP_LONG:
    case BTK_PROP_ULONG:
        btk_snprintf(text, sizeof text, "%I64d", static_cast<long long>(field.value.number));
        break;
    case BTK_PROP_DOUBLE:
        btk_snprintf(text, sizeof text, "%.17e", field.value.real);
        break;
    case BTK_PROP_BOOL:
        *out = (field.value.number & 0xFF) != 0 ? "t" : "f";
        return true;
    case BTK_PROP_POINTER:
        btk_snprintf(text, sizeof text, "%p", field.value.pointer);
        break;
    case BTK_PROP_CHAR:
        *out = std::string(1, static_cast<char>(field.value.number & 0xFF));
        return true;
    case BTK_PROP_TEXT:
        *out = field.value.text != nullptr ? field.value.text->c_str() : "";
        return true;
    default:
        return false;
    }
    *out = text;
    return true;
}

// Reads `text` into the value of a field of `type`; 0 or the type's parse status.
int32_t prop_parse_value(int32_t type, const char* text, btkProperties::PropField* into) {
    switch (type) {
    case BTK_PROP_BYTE: {
        signed char value = 0;
        if (btk_sscanf(text, "%hhi", &value) != 1) {
            return BTK_E_PARSE_BYTE;
        }
        into->value.number = value;
        return 0;
    }
    case BTK_PROP_SHORT: {
        short value = 0;
        if (btk_sscanf(text, "%hi", &value) != 1) {
            return BTK_E_PARSE_SHORT;
        }
        into->value.number = value;
        return 0;
    }
    case BTK_PROP_INT: {
        int32_t value = 0;
        if (btk_sscanf(text, "%d", &value) != 1) {
            return BTK_E_PARSE_INT;
        }
        into->value.number = value;
        return 0;
    }
    case BTK_PROP_LONG:
    case BTK_PROP_ULONG: {
        long long value = 0;
        if (btk_sscanf(text, "%I64d", &value) != 1) {
            return type == BTK_PROP_LONG ? BTK_E_PARSE_LONG : BTK_E_PARSE_POINTER;
        }
        into->value.number = value;
        return 0;
    }
    case BTK_PROP_DOUBLE: {
        double value = 0;
        if (btk_sscanf(text, "%lf", &value) != 1) {
            return BTK_E_PARSE_DOUBLE;
        }
        into->value.real = value;
        return 0;
    }
    case BTK_PROP_BOOL: {
        static const char* const kTrue[] = {"Y", "YES", "T", "TRUE"};
        static const char* const kFalse[] = {"N", "NO", "F", "FALSE"};
        for (const char* word : kTrue) {
            if (prop_equal_no_case(text, word)) {
                into->value.number = 1;
                return 0;
            }
        }
        for (const char* word : kFalse) {
            if (prop_equal_no_case(text, word)) {
                into->value.number = 0;
                return 0;
            }
        }
        return BTK_E_PARSE_BOOL;
    }
    case BTK_PROP_CHAR:
        if (*text == '\0') {
            return BTK_E_PARSE_CHAR;
        }
        into->value.number = static_cast<unsigned char>(*text);
        return 0;
    case BTK_PROP_POINTER:
        // An address from a file or a setting means nothing in this process.
        return BTK_E_PARSE_POINTER;
    case BTK_PROP_TEXT:
        into->SetText(text);
        return 0;
    default:
        return 0;
    }
}

bool prop_needs_escape(char c, char open, char close) {
    return c == open || c == close || c == kPropEscape;
}

void prop_append_escaped(std::string* out, const std::string& value, char open, char close) {
    for (char c : value) {
        if (prop_needs_escape(c, open, close)) {
            *out += kPropEscape;
            *out += static_cast<char>(c ^ 0x40);
        } else {
            *out += c;
        }
    }
}

std::string prop_unescape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == kPropEscape && i + 1 < value.size()) {
            out += static_cast<char>(value[++i] ^ 0x40);
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

void btkProperties::PropField::SetText(const char* text) {
    if (type != BTK_PROP_TEXT) {
        return;
    }
    if (value.text == nullptr) {
        value.text = new btkString(text != nullptr ? text : "");
    } else {
        *value.text = text != nullptr ? text : "";
    }
}

bool btkProperties::Iter::Next() {
    if (map_ == nullptr || index_ + 1 >= map_->Count()) {
        index_ = map_ != nullptr ? map_->Count() : 0;
        return false;
    }
    ++index_;
    return true;
}

const btkProperties::PropField* btkProperties::Iter::Field() const {
    return map_ != nullptr && index_ >= 0 && index_ < map_->Count() ? map_->FieldAt(index_) : nullptr;
}

btkPropertyMap::btkPropertyMap()
    : fields_(btk_compare_text, [](PropMap::Pair*, MapPropField** field) { prop_delete_field(*field); }) {}

btkPropertyMap::~btkPropertyMap() {
    Clear();
}

size_t btkPropertyMap::Lookup(const char* name, bool* found) const {
    int32_t at = 0;
    *found = fields_.BinarySearch(&name, btk_compare_text, &at);
    return static_cast<size_t>(at);
}

btkPropertyMap* btkPropertyMap::GetOrCreateSubMap(const char* name, int32_t* status) {
    int32_t local = 0;
    int32_t& result = status != nullptr ? *status : local;
    result = 0;
    PropField* field = FindOrCreate(name, BTK_PROP_MAP, &result);
    if (field == nullptr) {
        return nullptr;
    }
    auto* entry = static_cast<MapPropField*>(field);
    if (result == BTK_E_ALREADY_EXISTS) {
        return entry->nested;
    }
    int32_t made = 0;
    btkPropertyMap* map = CreateSubMap(name, &made);
    if (map == nullptr) {
        RemoveField(name);
        result = made != 0 ? made : BTK_E_NO_MEMORY;
        return nullptr;
    }
    map->AddRef();
    entry->value.map = map;
    entry->nested = map;
    result = 0;
    return map;
}

btkPropertyMap* btkPropertyMap::GetSubMap(const char* name, int32_t* status) {
    int32_t local = 0;
    int32_t& result = status != nullptr ? *status : local;
    result = 0;
    PropField* field = Find(name, BTK_PROP_MAP, &result);
    return field != nullptr ? static_cast<MapPropField*>(field)->nested : nullptr;
}

int32_t btkPropertyMap::SetSubMapValue(const char* name, btkPropertyMap* map) {
    // Held before a field it replaces lets go of it.
    if (map != nullptr) {
        map->AddRef();
    }
    int32_t status = 0;
    PropField* field = CreateField(name, BTK_PROP_MAP, &status);
    if (field == nullptr) {
        if (map != nullptr) {
            map->Release();
        }
        return status;
    }
    field->value.map = map;
    return 0;
}

int32_t btkPropertyMap::SetSubMap(const char* name, btkPropertyMap* map) {
    const int32_t status = SetSubMapValue(name, map);
    if (status == 0) {
        int32_t found = 0;
        static_cast<MapPropField*>(FindField(name, &found))->nested = map;
    }
    return status;
}

int32_t btkPropertyMap::GetKeyType(const char* name, int32_t* type) {
    if (name == nullptr || *name == '\0' || type == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    if (!IsValidKey(name)) {
        return BTK_E_UNSUPPORTED;
    }
    int32_t status = 0;
    PropField* field = FindField(name, &status);
    if (field == nullptr) {
        return status;
    }
    *type = field->type;
    return 0;
}

int32_t btkPropertyMap::DumpKey(const char* name, btkString* text) {
    if (name == nullptr || *name == '\0' || text == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    if (!IsValidKey(name)) {
        return BTK_E_UNSUPPORTED;
    }
    int32_t status = 0;
    PropField* field = FindField(name, &status);
    if (field == nullptr) {
        return status;
    }
    if (field->type == BTK_PROP_MAP) {
        return BTK_E_WRONG_TYPE;
    }
    std::string value;
    if (prop_value_text(*field, &value)) {
        *text = value.c_str();
    }
    return 0;
}

int32_t btkPropertyMap::SetFromText(const char* name, const char* text) {
    if (name == nullptr || *name == '\0') {
        return BTK_E_INVALID_ARG;
    }
    if (!IsValidKey(name)) {
        return BTK_E_UNSUPPORTED;
    }
    int32_t status = 0;
    PropField* field = FindField(name, &status);
    const bool created = field == nullptr;
    if (created) {
        status = 0;
        field = CreateField(name, DefaultType(), &status);
        if (field == nullptr) {
            return status;
        }
    }
    if (field->type == BTK_PROP_MAP) {
        return BTK_E_WRONG_TYPE;
    }
    // Parsed into a scratch field first, so a failure keeps the old value.
    PropField parsed;
    parsed.type = field->type;
    status = prop_parse_value(field->type, text != nullptr ? text : "", &parsed);
    if (status != 0) {
        prop_free_value(&parsed);
        if (created) {
            RemoveField(name);
        }
        return status;
    }
    prop_free_value(field);
    field->value = parsed.value;
    return 0;
}

int32_t btkPropertyMap::Serialize(std::string* out, char open, char close) const {
    if (out == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    std::string text;
    for (int32_t i = 0; i < fields_.Count(); ++i) {
        const MapPropField* field = fields_.PairAt(i).value;
        if (field->IsTransient()) {
            continue;
        }
        text += open;
        text += field->name.c_str();
        text += ':';
        text += prop_letter(field->type);
        text += close;
        if (field->type == BTK_PROP_MAP) {
            if (field->value.map != nullptr) {
                std::string nested;
                if (int32_t status = field->value.map->Serialize(&nested, open, close); status != 0) {
                    return status;
                }
                text += nested;
            }
        } else {
            std::string value;
            if (prop_value_text(*field, &value)) {
                prop_append_escaped(&text, value, open, close);
            }
        }
        text += open;
        text += '/';
        text += field->name.c_str();
        text += close;
    }
    *out = std::move(text);
    return 0;
}

int32_t btkPropertyMap::Deserialize(const char* text, char open, char close) {
    Clear();
    const int32_t status = DeserializeElements(text != nullptr ? text : "", open, close);
    if (status != 0) {
        Clear();
    }
    return status;
}

int32_t btkPropertyMap::DeserializeElements(const std::string& text, char open, char close) {
    size_t at = 0;
    for (;;) {
        const size_t start = text.find(open, at);
        if (start == std::string::npos) {
            return 0;
        }
        struct Tag {
            size_t name_begin;
            size_t name_length;
        };
        Tag stack[kPropMaxDepth];
        int32_t depth = 0;
        size_t value_begin = 0;
        size_t value_end = 0;
        char letter = 0;
        size_t cursor = start;
        for (;;) {
            const size_t tag_open = text.find(open, cursor);
            if (tag_open == std::string::npos) {
                return BTK_E_PARSE_ERROR;
            }
            const size_t tag_close = text.find(close, tag_open + 1);
            if (tag_close == std::string::npos) {
                return BTK_E_PARSE_ERROR;
            }
            cursor = tag_close + 1;
            if (tag_close > tag_open + 1 && text[tag_open + 1] == '/') {
                if (depth == 0) {
                    return BTK_E_PARSE_ERROR;
                }
                const Tag& inner = stack[depth - 1];
                const size_t length = tag_close - tag_open - 2;
                if (length != inner.name_length ||
                    text.compare(tag_open + 2, length, text, inner.name_begin, inner.name_length) != 0) {
                    return BTK_E_PARSE_ERROR;
                }
                if (--depth == 0) {
                    value_end = tag_open;
                    break;
                }
                continue;
            }
            const size_t colon = text.find(':', tag_open + 1);
            if (colon == std::string::npos || colon >= tag_close || depth == kPropMaxDepth) {
                return BTK_E_PARSE_ERROR;
            }
            if (depth == 0) {
                value_begin = tag_close + 1;
                letter = colon + 1 < tag_close ? text[colon + 1] : '\0';
            }
            stack[depth++] = Tag{tag_open + 1, colon - tag_open - 1};
        }
        at = cursor;
        const std::string name = text.substr(stack[0].name_begin, stack[0].name_length);
        const std::string value = text.substr(value_begin, value_end - value_begin);
        const int32_t type = prop_type_of_letter(letter);
        int32_t status = 0;
        if (type == BTK_PROP_MAP) {
            btkPropertyMap* map = CreateSubMap(name.c_str(), &status);
            if (map == nullptr) {
                return status != 0 ? status : BTK_E_NO_MEMORY;
            }
            map->AddRef();
            status = map->Deserialize(value.c_str(), open, close);
            if (status != 0) {
                map->Release();
                return status;
            }
            PropField* field = CreateField(name.c_str(), BTK_PROP_MAP, &status);
            if (field == nullptr) {
                map->Release();
                return status;
            }
            field->value.map = map;
            static_cast<MapPropField*>(field)->nested = map;
            continue;
        }
        PropField* field = CreateField(name.c_str(), type, &status);
        if (field == nullptr) {
            return status;
        }
        status = prop_parse_value(type, prop_unescape(value).c_str(), field);
        if (status != 0) {
            return status;
        }
    }
}

void btkPropertyMap::Clear() {
    for (int32_t i = 0; i < fields_.Count(); ++i) {
        prop_delete_field(fields_.PairAt(i).value);
    }
    fields_.RemoveAll();
}

btkProperties::PropField* btkPropertyMap::FindOrCreate(const char* name, int32_t type, int32_t* status) {
    if (status == nullptr || *status != 0) {
        return nullptr;
    }
    if (name == nullptr || *name == '\0') {
        *status = BTK_E_INVALID_ARG;
        return nullptr;
    }
    if (!IsValidKey(name)) {
        *status = BTK_E_UNSUPPORTED;
        return nullptr;
    }
    bool found = false;
    const size_t at = Lookup(name, &found);
    if (found) {
        MapPropField* field = fields_.PairAt(int32_t(at)).value;
        *status = field->type == type ? BTK_E_ALREADY_EXISTS : BTK_E_TYPE_MISMATCH;
        return field;
    }
    return CreateField(name, type, status);
}

btkProperties::PropField* btkPropertyMap::Find(const char* name, int32_t type, int32_t* status) {
    if (status == nullptr || *status != 0) {
        return nullptr;
    }
    if (name == nullptr || *name == '\0') {
        *status = BTK_E_INVALID_ARG;
        return nullptr;
    }
    if (!IsValidKey(name)) {
        *status = BTK_E_UNSUPPORTED;
        return nullptr;
    }
    PropField* field = FindField(name, status);
    if (field != nullptr && field->type != type) {
        *status = BTK_E_TYPE_MISMATCH;
        return nullptr;
    }
    return field;
}

btkPropertyMap* btkPropertyMap::CreateSubMap(const char*, int32_t* status) {
    auto* map = new (std::nothrow) btkPropertyMap();
    if (map == nullptr && status != nullptr) {
        *status = BTK_E_NO_MEMORY;
    }
    return map;
}

btkProperties::PropField* btkPropertyMap::CreateField(const char* name, int32_t type, int32_t* status) {
    auto* field = new (std::nothrow) MapPropField();
    if (field == nullptr) {
        if (status != nullptr) {
            *status = BTK_E_NO_MEMORY;
        }
        return nullptr;
    }
    field->name = name;
    field->type = type;
    bool found = false;
    const size_t at = Lookup(name, &found);
    const PropMap::Pair pair{field->name.c_str(), field};
    if (found) {
        prop_delete_field(fields_.PairAt(int32_t(at)).value);
        fields_.SetAt(int32_t(at), &pair);
    } else {
        fields_.InsertAt(int32_t(at), pair);
    }
    return field;
}

btkProperties::PropField* btkPropertyMap::FindField(const char* name, int32_t* status) const {
    bool found = false;
    const size_t at = name != nullptr ? Lookup(name, &found) : 0;
    if (!found) {
        if (status != nullptr) {
            *status = BTK_E_NOT_FOUND;
        }
        return nullptr;
    }
    return fields_.PairAt(int32_t(at)).value;
}

int32_t btkPropertyMap::RemoveField(const char* name) {
    bool found = false;
    if (name != nullptr) {
        Lookup(name, &found);
    }
    if (!found) {
        return BTK_E_NOT_FOUND;
    }
    fields_.Remove(name);
    return 0;
}

btkPropertyMap* btkPropertyMap::Clone() const {
    auto* copy = new btkPropertyMap();
    for (int32_t i = 0; i < fields_.Count(); ++i) {
        const MapPropField* field = fields_.PairAt(i).value;
        if (field->IsTransient()) {
            continue;
        }
        int32_t status = 0;
        auto* made = static_cast<MapPropField*>(copy->CreateField(field->name.c_str(), field->type, &status));
        if (made == nullptr) {
            continue;
        }
        made->flags = field->flags;
        if (field->type == BTK_PROP_TEXT) {
            made->SetText(field->value.text != nullptr ? field->value.text->c_str() : "");
        } else if (field->type == BTK_PROP_MAP) {
            made->value.map = field->value.map;
            made->nested = field->nested;
            if (made->value.map != nullptr) {
                made->value.map->AddRef();
            }
        } else {
            made->value = field->value;
        }
    }
    return copy;
}

bool btk_props_match(btkPropertyMap* candidate, btkPropertyMap* pattern) {
    for (int32_t i = 0; i < pattern->Count(); ++i) {
        const btkPropertyMap::MapPropField* field = pattern->FieldAt(i);
        const char* name = field->name.c_str();
        if (field->type == BTK_PROP_MAP) {
            btkPropertyMap* nested = candidate->GetSubMap(name, nullptr);
            if (nested == nullptr || field->nested == nullptr || !btk_props_match(nested, field->nested)) {
                return false;
            }
            continue;
        }
        btkString have;
        if (candidate->DumpKey(name, &have) != 0 || have.IsNull()) {
            continue;
        }
        std::string wanted;
        if (prop_value_text(*field, &wanted) && !have.MatchPattern(wanted.c_str())) {
            return false;
        }
    }
    return true;
}

btkPropertyMap* btkPropertyMap::Select(btkPropertyMap* pattern, int32_t* status) {
    int32_t local = 0;
    int32_t& result = status != nullptr ? *status : local;
    result = 0;
    btkPropertyMap* selected = nullptr;
    for (int32_t i = 0; i < fields_.Count(); ++i) {
        if (fields_.PairAt(i).value->type != BTK_PROP_MAP) {
            continue;
        }
        const btkString name = fields_.PairAt(i).value->name;
        btkPropertyMap* map = GetSubMap(name.c_str(), &result);
        if (result != 0) {
            break;
        }
        if (map == nullptr || (pattern != nullptr && !btk_props_match(map, pattern))) {
            continue;
        }
        if (selected == nullptr) {
            selected = new btkPropertyMap();
        }
        selected->SetSubMap(name.c_str(), map->Clone());
    }
    return selected;
}

int32_t btkPropertyMap::SaveToFile(const char* path) {
    btkFileStream file;
    if (path == nullptr || !file.OpenTruncate(path)) {
        return BTK_E_NOT_ACCESSIBLE;
    }
    std::string text;
    if (int32_t status = Serialize(&text, kFileOpen, kFileClose); status != 0) {
        return status;
    }
    file.WriteBytes(text.data(), static_cast<int64_t>(text.size()));
    const bool written = file.IsGood();
    return file.Close() && written ? 0 : BTK_E_IO_FAILURE;
}

int32_t btkPropertyMap::LoadFromFile(const char* path) {
    btkFileStream file;
    if (path == nullptr || !file.OpenRead(path)) {
        return BTK_E_NOT_ACCESSIBLE;
    }
    // The whole file, so a value holding a line end survives the round trip.
    std::string text;
    file.ReadUntil(text, BTK_READ_TO_END);
    file.Close();
    return Deserialize(text.c_str(), kFileOpen, kFileClose);
}
