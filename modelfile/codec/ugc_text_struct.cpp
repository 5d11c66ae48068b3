#include "modelfile/codec/ugc_text_struct.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/utf8_utf16.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_text_values.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_xml_view.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDecimalText = 0x20000;
constexpr uint32_t kCutWide = 0x800000;
constexpr int32_t kDeepestText = 64;
// The run mode that expects format-1 lines without ids.
constexpr int32_t kNoIdQuiet = -5264;
// Old files wrote arrays of data-given length without saying how long.
constexpr int64_t kUncountedOldArray = 999;
// Files of this data format read their records from an XML document.
constexpr int32_t kXmlFormat = 4;

bool xml_form(const ugc_file* file) {
    return file->data_format == kXmlFormat;
}

// What one read keeps across its fields: the blocks it made (a field line
// given twice may not make a second one over the first) and the length an
// old file's "ugc_xar_len" line announced for the next array.
struct TextRead {
    std::set<const void*> filled;
    int64_t pending_length = -1;
};

thread_local TextRead* text_read = nullptr;

int32_t corrupt(ugc_file* file) {
    file->error = UGC_CORRUPT_FILE;
    return file->error;
}

struct FieldLine {
    std::string name;
    int32_t dims[UGC_MOST_DIMENSIONS] = {};
    int32_t dim_count = 0;
    // The field-name slot of a format-1 line's id; 0 for a line that names its field.
    int32_t slot = 0;
    // The declarator after the name, without its parentheses.
    std::string declarator;
    // The value text after the first blank; empty when the line has none.
    std::string value;
};

// Name (format 1: id), declarator and bracket dimensions, then the value.
// A look-ahead (`peek`) reports nothing; the line is parsed again when taken.
bool parse_field_line(ugc_file* file, const char* record, FieldLine* line, bool peek = false) {
    const char* blank = std::strchr(record, ' ');
    const std::string head(record, blank != nullptr ? size_t(blank - record) : std::strlen(record));
    line->value = blank != nullptr ? std::string(blank + 1) : std::string();
    while (!line->value.empty() && (line->value.back() == '\n' || line->value.back() == '\r')) {
        line->value.pop_back();
    }
    std::string name = head.substr(0, head.find_first_of("(["));
    std::string declarator = head.substr(name.size(), head.find('[', name.size()) - name.size());
    if (file->data_format == 1 && !name.empty()) {
        char* end = nullptr;
        const long id = std::strtol(name.c_str(), &end, 10);
        if (end == name.c_str()) {
            // No id: the first word is taken as the field's name.
            if (!peek) {
                (void)ugc_debug_trace("W- did not find id line :", file,
                                      record); // a trace that is off is fine
                if (!run_mode_is_active(kNoIdQuiet)) {
                    dbg_err_crash("ugc_get_entry_and_name", "No ID.");
                }
            }
        } else {
            line->slot = int32_t(std::clamp<long>(id, -1, INT32_MAX));
            const ugc_field_name_entry* slot = ugc_field_name(file, line->slot);
            if (slot == nullptr) {
                if (!peek) {
                    (void)ugc_debug_trace("W- did not find id line :", file,
                                          record); // a trace that is off is fine
                }
                return false;
            }
            name = slot->name;
            declarator = slot->declarator;
        }
    }
    if (declarator.size() >= 2 && declarator.front() == '(' && declarator.back() == ')') {
        line->declarator = declarator.substr(1, declarator.size() - 2);
    }
    // Names longer than the field-name slots hold are not this table's fields.
    if (name.empty() || name.size() >= sizeof(ugc_field_name_entry::name)) {
        return false;
    }
    line->name = name;
    line->dim_count = ugc_parse_index_brackets(line->dims, head.c_str());
    return true;
}

// One typed value; a value that does not parse leaves the default. 1 when a value was stored.
int32_t ugc_parse_value(ugc_file* file, const ugc_dd_entry* field, int32_t type, const char* text, void* at) {
    const int32_t unformatted = (field->type & kDecimalText) == 0 ? file->unformatted_doubles : 0;
    if (unformatted != 0 && (type == UGC_DD_DOUBLE || type == UGC_DD_FLOAT) &&
        std::strchr(text, '.') != nullptr) {
        (void)ugc_debug_trace("find . in unformatted double string", file, text); // read in decimal
    }
    return ugc_parse_text_value(type, text, unformatted, at);
}

int32_t store_string_pointer(ugc_file* file, const ugc_dd_entry* field, void* slot, const char* value);

// One typed element's value: strings through a pointer get their own copy
// (filled once a read), other types are parsed in place.
int32_t parse_element(ugc_file* file, const ugc_dd_entry* field, void* at, const std::string& text) {
    const int32_t type = int32_t(field->type & UGC_DD_TYPE_MASK);
    if ((field->type & UGC_DD_POINTER) != 0 && (type == UGC_DD_STRING || type == UGC_DD_WSTRING)) {
        if (!text_read->filled.insert(at).second) {
            return corrupt(file);
        }
        return store_string_pointer(file, field, at, text.c_str());
    }
    if (text != "NULL") {
        ugc_parse_value(file, field, type, text.c_str(), at);
    }
    return 0;
}

// The converted text of a value: from the file's code page into the
// program's when reading, back when writing. A text that does not convert
// while reading abandons the structure read; while writing it is a serious
// error.
bool convert_text(ugc_file* file, const char* source, bool reading, std::string* out, const char* name) {
    if (reading ? ugc_text::to_native(file, source, out) : ugc_text::to_file(file, source, out)) {
        return true;
    }
    dbg_err_crash(name, "assertion failed: %s", "(uerr == BTK_E_OK)");
    return false;
}

// Converted texts longer than this are cut: the work area of a transcoded copy.
constexpr size_t kConvertedCopyMost = 1600;
constexpr size_t kCopyWorkArea = 4096;

} // namespace

int32_t ugc_conv_strcpy(char* destination, int32_t room, ugc_file* file, const ugc_conv_source* source) {
    if (destination == nullptr || room <= 0 || source == nullptr || source->text == nullptr) {
        return 0;
    }
    std::string text;
    if (!convert_text(file, source->text, source->reading != 0, &text, "ugc_conv_strcpy")) {
        return 0;
    }
    if (file->conv.transcoding != 0 && text.size() > kConvertedCopyMost) {
        text.resize(kConvertedCopyMost);
    }
    // The destination's room bounds the copy, converted or not.
    const size_t n = std::min(text.size(), size_t(room - 1));
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
    if (n < text.size()) {
        file->string_truncated = 1;
    }
    return 1;
}

int32_t ugc_conv_make_scopy(const char* source, ugc_file* file, char** copy) {
    *copy = nullptr;
    if (source == nullptr) {
        return 1;
    }
    std::string text;
    if (!convert_text(file, source, true, &text, "ugc_conv_make_scopy")) {
        return 0;
    }
    text.resize(std::min(text.size(), kCopyWorkArea - 1));
    *copy = static_cast<char*>(ugc_getmem(file, int32_t(text.size() + 1)));
    if (*copy == nullptr) {
        return 0;
    }
    std::memcpy(*copy, text.data(), text.size());
    return 1;
}

int32_t ugc_conv_wcscpy(ugc_file* file, char16_t* destination, int32_t room, const char* source) {
    if (destination == nullptr || room <= 0 || source == nullptr) {
        return -1;
    }
    std::string text;
    if (!convert_text(file, source, true, &text, "ugc_conv_wcscpy")) {
        return -1;
    }
    text.resize(std::min(text.size(), kCopyWorkArea - 1));
    int32_t written = 0;
    const bool fits =
        btkStrMultibyteToWideLow(destination, room, &written, text.c_str(), int32_t(text.size())) == 0;
    written = std::clamp(written, 0, room - 1);
    destination[written] = u'\0';
    return fits ? written : -2;
}

namespace {

int32_t store_text(ugc_file* file, const ugc_dd_entry* field, void* at, const std::string& value) {
    const int32_t type = int32_t(field->type & UGC_DD_TYPE_MASK);
    const int32_t room = std::max(field->declared_length, 1);
    if (type == UGC_DD_STRING) {
        const ugc_conv_source source{value.c_str(), 1};
        return ugc_conv_strcpy(static_cast<char*>(at), room, file, &source) != 0 ? 0 : UGC_STRUCT_ABANDONED;
    }
    const int32_t written = ugc_conv_wcscpy(file, static_cast<char16_t*>(at), room, value.c_str());
    if (written == -1) {
        return UGC_STRUCT_ABANDONED;
    }
    if (written == -2 && (field->type & kCutWide) != 0) {
        file->string_truncated = 1;
    }
    return 0;
}

// A string through a pointer: a new copy of the value, null for "NULL" (or no text).
int32_t store_string_pointer(ugc_file* file, const ugc_dd_entry* field, void* slot, const char* value) {
    void* copy = nullptr;
    if (value != nullptr && std::strcmp(value, "NULL") != 0) {
        if ((field->type & UGC_DD_TYPE_MASK) == UGC_DD_STRING) {
            char* narrow = nullptr;
            if (ugc_conv_make_scopy(value, file, &narrow) == 0) {
                return narrow == nullptr ? UGC_STRUCT_ABANDONED : corrupt(file);
            }
            copy = narrow;
        } else {
            // Twice the text's length and 2 bytes: no text widens to more units than it has bytes.
            const int32_t units = int32_t(std::strlen(value)) + 1;
            auto* wide = static_cast<char16_t*>(ugc_getmem(file, int32_t(units * sizeof(char16_t))));
            if (wide == nullptr) {
                return corrupt(file);
            }
            if (ugc_conv_wcscpy(file, wide, units, value) == -1) {
                freemem(wide);
                return UGC_STRUCT_ABANDONED;
            }
            copy = wide;
        }
    }
    std::memcpy(slot, &copy, sizeof copy);
    return 0;
}

// A string field through a pointer: filled once a read.
int32_t store_string_copy(ugc_file* file, const ugc_dd_entry* field, void* slot, const std::string& value) {
    if (!text_read->filled.insert(slot).second) {
        return corrupt(file);
    }
    return store_string_pointer(file, field, slot, value.c_str());
}

// One array value read from value lines: the lines and values read so far
// and where the element indexes stand.
struct ArrayRead {
    int32_t dims[UGC_MOST_DIMENSIONS] = {};
    int32_t dim_count = 0;
    int32_t indexes[UGC_MOST_DIMENSIONS] = {};
    std::string line;
    std::vector<ugc_array_value> values;
    size_t next = 0;
    int32_t level = 0;
    char* base = nullptr;
    int64_t filled = 0;
    bool ended = false;
};

// The elements a repeat mark still stands for, this one included: the count
// before "*" is taken when the value is first used and counted down after.
int32_t ugc_take_repeat_count(ugc_file* file, const char* cursor) {
    if (file->repeat_count <= 0) {
        file->repeat_count = int32_t(std::clamp<long>(std::strtol(cursor, nullptr, 10), 0, INT32_MAX));
    }
    return file->repeat_count;
}

// The values of the next record one level deeper: after a trailing "," its
// whole text, else the text after its first token. False at the array's end.
bool next_value_line(ugc_file* file, ArrayRead* read, bool whole) {
    char buffer[UGC_LINE_SIZE];
    const char* record = ugc_get_level_record(file, buffer, read->level + 1);
    if (record == nullptr) {
        return false;
    }
    if (!whole) {
        const char* blank = std::strchr(record, ' ');
        record = blank != nullptr ? blank + 1 : "";
    }
    read->line.assign(record, std::strcspn(record, "\r\n"));
    read->values.assign(size_t(ugc_split_array_values(read->line.c_str(), nullptr, 0)), ugc_array_value{});
    ugc_split_array_values(read->line.c_str(), read->values.data(), int32_t(read->values.size()));
    // An empty line holds no value.
    if (!read->values.empty() && read->values.back().length == 0) {
        read->values.pop_back();
    }
    read->next = 0;
    return true;
}

// The text of the next element's value; false when the array's lines have ended.
bool ugc_get_arr_svalue(ugc_file* file, const ugc_dd_entry* field, ArrayRead* read, std::string* text) {
    for (;;) {
        while (read->next >= read->values.size()) {
            const bool whole = !read->line.empty() && read->line.back() == ',';
            if (read->ended || !next_value_line(file, read, whole)) {
                read->ended = true;
                return false;
            }
        }
        const ugc_array_value& v = read->values[read->next];
        *text = read->line.substr(size_t(v.start), size_t(v.length));
        if (text->size() > size_t(UGC_STR_LEN)) {
            dbg_info_msg("ugc_get_arr_svalue", " ugc file line %d :str value is more then STR_LEN char\n",
                         file->line_number);
            text->resize(size_t(UGC_STR_LEN));
        }
        const bool string_pointer = (field->type & UGC_DD_POINTER) != 0 &&
                                    (field->type & UGC_DD_TYPE_MASK) == UGC_DD_STRING;
        if (v.repeat_mark < 0 || string_pointer) {
            ++read->next;
            return true;
        }
        if (ugc_take_repeat_count(file, text->c_str()) == 0) {
            ++read->next; // a count of 0 stands for no element
            continue;
        }
        if (--file->repeat_count == 0) {
            ++read->next;
        }
        text->erase(0, size_t(v.repeat_mark - v.start + 1));
        return true;
    }
}

// The elements of dimension `dim` and those within, depth first; false when the values ended.
bool ugc_read_array_dim(ugc_file* file, const ugc_dd_entry* field, ArrayRead* read, int32_t dim) {
    for (int32_t i = 0; i < read->dims[dim]; ++i) {
        read->indexes[dim] = i;
        if (dim + 1 < read->dim_count) {
            if (!ugc_read_array_dim(file, field, read, dim + 1)) {
                return false;
            }
            continue;
        }
        std::string text;
        if (!ugc_get_arr_svalue(file, field, read, &text)) {
            return false;
        }
        const int64_t at = ugc_flat_index(read->dims, read->indexes, read->dim_count);
        if (parse_element(file, field, read->base + at * ugc_dd_element_size(field), text) != 0) {
            return false;
        }
        ++read->filled;
    }
    return true;
}

// The typed values of an array from the value lines one level deeper: the
// number of elements filled.
int64_t ugc_read_array_values(ugc_file* file, const ugc_dd_entry* field, const int32_t* dims, int32_t dim_count,
                              char* base, int32_t level) {
    ArrayRead read;
    read.dim_count = std::clamp(dim_count, 1, int32_t(UGC_MOST_DIMENSIONS));
    std::copy(dims, dims + read.dim_count, read.dims);
    read.level = level;
    read.base = base;
    file->repeat_count = 0;
    if (!next_value_line(file, &read, false)) {
        return 0;
    }
    const bool complete = ugc_read_array_dim(file, field, &read, 0);
    if (!complete) {
        (void)ugc_debug_trace(" array element - does not match ", file, ""); // off in the normal run mode
    }
    return read.filled;
}

// The value of the next element line one level deeper (the text after its
// first blank); false when the array's lines have ended.
bool element_value(ugc_file* file, int32_t level, bool first, std::string* value) {
    if (xml_form(file)) {
        // The element nodes: the first one enters the array's node.
        const int32_t moved = xmldoc_move_to_next_node(file->xml_document, first ? 1 : 0);
        const char* text = nullptr;
        if (moved != 0) {
            file->error = moved == 4 ? file->error : moved;
            return false;
        }
        *value = xmldoc_get_cur_element_value(file->xml_document, &text) == 0 && text != nullptr ? text : "";
        return true;
    }
    char buffer[UGC_LINE_SIZE];
    const char* record = ugc_get_level_record(file, buffer, level + 1);
    if (record == nullptr) {
        return false;
    }
    const char* blank = std::strchr(record, ' ');
    *value = blank != nullptr ? std::string(blank + 1) : std::string();
    value->resize(std::min(value->size(), value->find_first_of("\r\n")));
    return true;
}

// After an array's element nodes, the document goes back to the array's node.
void leave_element_nodes(ugc_file* file) {
    if (xml_form(file)) {
        xmldoc_reset_act_attr_idx(file->xml_document);
    }
}

// Typed values one element line each one level deeper ("NULL": none), as
// older files write them; the number of lines read.
int64_t read_element_values(ugc_file* file, const ugc_dd_entry* field, char* base, int64_t count,
                            int32_t level) {
    const int32_t step = ugc_dd_element_size(field);
    std::string value;
    int64_t n = 0;
    for (; n < count && element_value(file, level, n == 0, &value); ++n) {
        if (parse_element(file, field, base + n * step, value) != 0) {
            break;
        }
    }
    leave_element_nodes(file);
    return n;
}

// Whether a typed array's values stand on value lines rather than one
// element line each, by the file's version and the array's kind.
bool on_value_lines(const ugc_file* file, const ugc_dd_entry* field) {
    const int32_t version = file->version;
    const uint32_t kind = field->type & UGC_DD_ARRAY_KINDS;
    return version >= 28 || (version >= 20 && version != 25 && (kind & 0x2F0) != 0) ||
           (version >= 11 && (kind & 0xA0) != 0);
}

// The elements an array field's lines stand for; 0 when the field is skipped.
// An array held in place takes no more than its room.
int64_t array_count(ugc_file* file, const ugc_dd_entry* parent, const ugc_dd_entry* field,
                    const void* structure, const FieldLine& line, bool allocated) {
    if ((field->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_LENGTH_FROM_DATA) {
        if (line.dim_count > 0) {
            return line.dims[0];
        }
        if (line.value == "NULL") {
            return 0;
        }
        const int64_t pending = text_read->pending_length;
        text_read->pending_length = -1;
        if (pending >= 0) {
            return pending;
        }
        return file->version < 10 ? kUncountedOldArray : 0;
    }
    int64_t count = ugc_dd_fixed_count(file, field);
    if (field->length_field != nullptr) {
        count = ugc_get_virtual_length(field, parent->sub_table, parent->sub_count, structure, file);
    } else if (line.dim_count > 0 && (field->type & UGC_DD_FIXED_LENGTH) == 0) {
        count = 1;
        for (int32_t i = 0; i < line.dim_count; ++i) {
            count *= line.dims[i];
        }
    }
    return allocated ? count : std::min<int64_t>(count, ugc_dd_fixed_count(file, field));
}

// Strings of an array held in place, one element line each one level deeper
// ("NULL" for an empty string); the string length is the last dimension and
// is not iterated.
int32_t read_string_elements(ugc_file* file, const ugc_dd_entry* field, void* structure,
                             const FieldLine& line, int32_t level) {
    if (field->declared_length <= 0) {
        dbg_err_crash("ugc_read_text_struct", "string buffer length unspecified");
        return 0;
    }
    int64_t count = ugc_dd_fixed_count(file, field) / field->declared_length;
    if (line.dim_count > 1 && (field->type & UGC_DD_FIXED_LENGTH) == 0) {
        int64_t stated = 1;
        for (int32_t i = 0; i + 1 < line.dim_count; ++i) {
            stated *= line.dims[i];
        }
        count = std::min(count, stated);
    }
    std::string value;
    for (int64_t n = 0; n < count && element_value(file, level, n == 0, &value); ++n) {
        if (const int32_t result =
                store_text(file, field, ugc_dd_element_address(file, field, structure, int32_t(n), nullptr, nullptr, 0),
                           value == "NULL" ? std::string() : value);
            result != 0) {
            return result;
        }
    }
    if (count > 0) {
        leave_element_nodes(file);
    }
    if ((field->type & UGC_DD_ELEMENT_HOOK) != 0 && field->post_read != nullptr) {
        field->post_read(ugc_dd_element_address(file, field, structure, -1, nullptr, nullptr, 0), field, file, level);
    }
    return 0;
}

int32_t read_struct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address, int32_t depth);

void* allocate(ugc_file* file, const ugc_dd_entry* field) {
    return field->allocator != nullptr ? field->allocator(field->size, field, file)
                                       : ugc_getmem(file, std::max(field->size, 1));
}

// A structure field or element: "NULL", or its fields on the lines one level deeper.
int32_t read_nested(ugc_file* file, const ugc_dd_entry* field, void* slot, const std::string& value,
                    int32_t level, int32_t depth) {
    const bool pointer = (field->type & UGC_DD_POINTER) != 0;
    // A pointer this read has filled is not filled again, nor cleared.
    if (pointer && !text_read->filled.insert(slot).second) {
        return corrupt(file);
    }
    if (value == "NULL") {
        if (pointer) {
            std::memset(slot, 0, sizeof(void*));
        }
        return 0;
    }
    void* target = slot;
    if (pointer) {
        target = allocate(file, field);
        if (target == nullptr) {
            return UGC_FAILURE;
        }
        std::memcpy(slot, &target, sizeof(void*));
    }
    const int32_t result = read_struct(file, level + 1, field, target, depth + 1);
    if (xml_form(file)) {
        // Back from the structure's nodes to the node that holds it.
        xmldoc_pop_active_node(file->xml_document);
    }
    // The structure's own read ran its post-read hook; a field reached through a declarator gets the
    // nested entry's hook from the field loop, as in the binary walk.
    return result;
}

int32_t read_field(ugc_file* file, const ugc_dd_entry* parent, const ugc_dd_entry* field, void* structure,
                   const FieldLine& line, int32_t level, int32_t depth) {
    const int32_t type = int32_t(field->type & UGC_DD_TYPE_MASK);
    auto* base = static_cast<char*>(ugc_dd_element_address(file, field, structure, -1, nullptr, nullptr, 0));
    if (!ugc_dd_is_array(field)) {
        if (type == UGC_DD_STRUCT) {
            return read_nested(file, field, base, line.value, level, depth);
        }
        const bool text = type == UGC_DD_STRING || type == UGC_DD_WSTRING;
        if (text && (field->type & UGC_DD_POINTER) != 0) {
            return store_string_copy(file, field, base, line.value);
        }
        if (line.value == "NULL" || (field->type & UGC_DD_POINTER) != 0) {
            return 0;
        }
        if (text) {
            if (field->declared_length <= 0) {
                dbg_err_crash("ugc_read_text_struct", "string buffer length unspecified");
                return 0;
            }
            if (const int32_t result = store_text(file, field, base, line.value); result != 0) {
                return result;
            }
        } else {
            ugc_parse_value(file, field, type, line.value.c_str(), base);
        }
        if ((field->type & UGC_DD_ELEMENT_HOOK) != 0 && field->post_read != nullptr) {
            field->post_read(base, field, file, level);
        }
        return 0;
    }
    // Rows of growable arrays, pointers to other types than strings and
    // structures, and strings held in blocks of the reader's making are not read.
    const bool text = type == UGC_DD_STRING || type == UGC_DD_WSTRING;
    const bool pointers = (field->type & UGC_DD_POINTER) != 0;
    const bool allocated = (field->type & UGC_DD_ALLOCATED_KINDS) != 0;
    const bool from_data = (field->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_LENGTH_FROM_DATA;
    const bool rows = (field->type & UGC_DD_DUAL) != 0 && !from_data;
    if (rows || (pointers && !text && type != UGC_DD_STRUCT) || (allocated && text && !pointers)) {
        (void)ugc_debug_trace(field->name, file, "-not read in place"); // the lines below are skipped
        return 0;
    }
    if (text && !pointers) {
        return read_string_elements(file, field, structure, line, level);
    }
    const int64_t count = array_count(file, parent, field, structure, line, allocated);
    if (count <= 0) {
        return 0;
    }
    const int32_t step = ugc_dd_element_size(field);
    if (allocated) {
        if (count * step > UGC_DD_LARGEST_BLOCK || !text_read->filled.insert(base).second) {
            return corrupt(file);
        }
        void* block = ugc_dd_alloc_array(file, field, count, structure);
        if (block == nullptr) {
            return corrupt(file);
        }
        if (file->version >= 28 && (field->type & UGC_DD_UPDATES_LENGTH) != 0) {
            (void)ugc_upd_arrl_dd(field, parent->sub_table, parent->sub_count, structure, file,
                                  int32_t(count)); // a table without a length field keeps its fixed length
        }
        base = static_cast<char*>(block);
    }
    int64_t got = 0;
    if (type != UGC_DD_STRUCT) {
        if (xml_form(file) && on_value_lines(file, field)) {
            const int32_t dims[UGC_MOST_DIMENSIONS] = {int32_t(count)};
            got = xmldoc_visit_array_nodes(file->xml_document, field, structure, dims, file);
        } else {
            // The line's dimensions when they make up the count, else one of the count.
            int64_t product = line.dim_count > 0 ? 1 : 0;
            for (int32_t i = 0; i < line.dim_count; ++i) {
                product *= line.dims[i];
            }
            const int32_t single[1] = {int32_t(count)};
            const bool stated = !from_data && product == count;
            got = on_value_lines(file, field)
                      ? ugc_read_array_values(file, field, stated ? line.dims : single,
                                              stated ? line.dim_count : 1, base, level)
                      : read_element_values(file, field, base, count, level);
        }
        if ((field->type & UGC_DD_ELEMENT_HOOK) != 0 && field->post_read != nullptr) {
            field->post_read(base, field, file, level);
        }
    } else {
        std::string value;
        for (; got < count && element_value(file, level, got == 0, &value); ++got) {
            const int32_t result = read_nested(file, field, base + got * step, value, level + 1, depth);
            if (result != 0) {
                return result;
            }
        }
        leave_element_nodes(file);
    }
    if (allocated && from_data && count == kUncountedOldArray && got < count) {
        // Only the elements that followed belong to the array.
        if (field->allocator == nullptr && got > 0) {
            if (void* kept = relocmem(base, int32_t(got * step)); kept != nullptr) {
                std::memcpy(ugc_dd_element_address(file, field, structure, -1, nullptr, nullptr, 0), &kept, sizeof(void*));
            }
        }
        if ((field->type & UGC_DD_UPDATES_LENGTH) != 0) {
            (void)ugc_upd_arrl_dd(field, parent->sub_table, parent->sub_count, structure, file,
                                  int32_t(got)); // a table without a length field keeps its fixed length
        }
    }
    return 0;
}

// The list link of `entry` a field name names, or null.
const ugc_dd_entry* list_link(ugc_file* file, const ugc_dd_entry* entry, const std::string& name) {
    const ugc_dd_entry* field = ugc_find_dd_entry(name.c_str(), entry->sub_table, entry->sub_count, file);
    return field != nullptr && (field->type & UGC_DD_LIST_NEXT) == UGC_DD_LIST_NEXT &&
                   (field->type & UGC_DD_TYPE_MASK) == UGC_DD_STRUCT
               ? field
               : nullptr;
}

// When the line ahead, one level out, is the link to the next element of
// the list: that link, with the value text of its line taken.
const ugc_dd_entry* link_one_level_out(ugc_file* file, const ugc_dd_entry* entry, int32_t level,
                                       std::string* value) {
    if (xml_form(file) || file->error != 0 || level < 1 || file->lookahead_level != level - 1) {
        return nullptr;
    }
    const char* blank = std::strchr(file->line, ' ');
    FieldLine ahead;
    if (blank == nullptr || !parse_field_line(file, blank + 1, &ahead, true)) {
        return nullptr;
    }
    const ugc_dd_entry* link = list_link(file, entry, ahead.name);
    if (link == nullptr || (link->type & UGC_DD_LIST_SAME_LEVEL) != 0) {
        return nullptr;
    }
    char buffer[UGC_LINE_SIZE];
    const char* record = ugc_get_level_record(file, buffer, level - 1);
    if (record == nullptr || std::strchr(record, ' ') == nullptr) {
        (void)ugc_debug_trace("W Can not find ' ' ", file, record); // the list ends there
        return nullptr;
    }
    *value = ahead.value;
    return link;
}

// The next field of the structure at `level`: its record line, or in the XML form the document's next
// node (the first one enters the structure's node) with its element name, its text and its
// array-length attribute. False when the structure has ended.
bool next_field(ugc_file* file, int32_t level, bool first, char* buffer, FieldLine* line, bool* parsed) {
    if (!xml_form(file)) {
        const char* record = ugc_get_level_record(file, buffer, level);
        *parsed = record != nullptr && parse_field_line(file, record, line);
        return record != nullptr;
    }
    void* document = file->xml_document;
    const int32_t moved = xmldoc_move_to_next_node(document, first ? 1 : 0);
    if (moved != 0) {
        file->error = moved == 4 ? file->error : moved;
        return false;
    }
    const char* name = nullptr;
    const char* value = nullptr;
    const bool named = xmldoc_get_cur_element_name(document, &name) == 0 && name != nullptr &&
                       std::strchr(name, ' ') == nullptr && std::strlen(name) < UGC_LINE_SIZE;
    std::string record = named ? name : "";
    if (xmldoc_get_cur_element_value(document, &value) == 0 && value != nullptr) {
        record += std::string(" ") + value;
    }
    *parsed = named && parse_field_line(file, record.c_str(), line);
    int32_t dims[UGC_MOST_DIMENSIONS] = {};
    if (const int32_t count = xmldoc_get_active_arrlen_attr(document, dims); count > 0) {
        std::copy(std::begin(dims), std::end(dims), line->dims);
        line->dim_count = count;
    }
    return true;
}

// One structure's fields at `level`; the link to the list's next element
// (with its value text) when one follows, else null.
int32_t read_element(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address, int32_t depth,
                     const ugc_dd_entry** link, std::string* link_value) {
    *link = nullptr;
    if (entry->prepare != nullptr) {
        entry->prepare(entry, file);
    }
    ugc_dd_set_defaults(file, entry->sub_table, entry->sub_count, address, nullptr);
    if (entry->pre_read != nullptr) {
        entry->pre_read(address, entry, file, level);
    }
    bool quiet = false;
    char buffer[UGC_LINE_SIZE];
    bool parsed = false;
    bool first = true;
    for (FieldLine line; next_field(file, level, first, buffer, &line, &parsed); line = FieldLine{}) {
        first = false;
        if (parsed && (file->version < 20 || file->version == 25) && line.name == "ugc_xar_len") {
            if (line.value.compare(0, 4, "NULL") != 0) {
                text_read->pending_length =
                    std::strtol(line.value.c_str(), nullptr, 10); // up to the first ","
            }
            continue;
        }
        const ugc_dd_entry* field =
            parsed ? ugc_find_dd_entry(line.name.c_str(), entry->sub_table, entry->sub_count, file) : nullptr;
        // An alias stands for the entry it names.
        if (field != nullptr && (field->type & UGC_DD_ALIAS) != 0 && field->sub_table != nullptr) {
            field = field->sub_table;
        }
        if (field == nullptr || (field->type & UGC_DD_IGNORED) != 0) {
            ugc_trace_unknown_field(file, line.name.c_str(), &quiet);
            continue;
        }
        if ((field->type & UGC_DD_TOC_LEVEL_ID) != 0) {
            (void)ugc_set_toc_levid_str(file, line.slot); // a file without a table has been reported
        }
        if ((field->type & UGC_DD_LIST_SAME_LEVEL) != 0 && list_link(file, entry, line.name) == field) {
            *link = field;
            *link_value = line.value;
            break;
        }
        void* structure = address;
        const ugc_dd_entry* nested = nullptr;
        field = ugc_dd_nested_field(file, field, line.declarator.c_str(), &structure, &nested);
        if (field == nullptr) {
            ugc_trace_unknown_field(file, line.name.c_str(), &quiet);
            continue;
        }
        const int32_t result =
            read_field(file, nested != nullptr ? nested : entry, field, structure, line, level, depth);
        if (result != 0) {
            return result;
        }
        if (nested != nullptr && file->error == 0 && nested->post_read != nullptr) {
            nested->post_read(structure, nested, file, level);
        }
    }
    if (file->error == 0 && entry->post_read != nullptr && (entry->type & UGC_DD_ELEMENT_HOOK) == 0) {
        entry->post_read(address, entry, file, level);
    }
    if (*link == nullptr) {
        *link = link_one_level_out(file, entry, level, link_value);
    }
    return file->error;
}

// A structure and the elements of the list it heads, one after the other
// (a long list does not deepen the reader's own nesting).
int32_t read_struct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address, int32_t depth) {
    if (depth > kDeepestText) {
        file->error = UGC_CORRUPT_FILE;
        return file->error;
    }
    for (void* element = address;;) {
        const ugc_dd_entry* link = nullptr;
        std::string value;
        const int32_t result = read_element(file, level, entry, element, depth, &link, &value);
        if (result != 0 || link == nullptr) {
            return result;
        }
        void* slot = ugc_dd_element_address(file, link, element, -1, nullptr, nullptr, 0);
        if (!text_read->filled.insert(slot).second) {
            return corrupt(file);
        }
        if (value == "NULL") {
            std::memset(slot, 0, sizeof(void*));
            return 0;
        }
        element = allocate(file, entry);
        if (element == nullptr) {
            return UGC_FAILURE;
        }
        std::memcpy(slot, &element, sizeof(void*));
        // The next element's fields lie one level deeper than its link line.
        if ((link->type & UGC_DD_LIST_SAME_LEVEL) != 0) {
            ++level;
        }
    }
}

} // namespace

int32_t ugc_read_text_struct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address,
                             void* preallocated) {
    if (!ugc_is_valid(file) || entry == nullptr || address == nullptr || level < 0) {
        return UGC_BAD_ARGS;
    }
    if (level <= 1) {
        (void)ugc_next_read_generation(); // the generation only tells templates apart
    }
    const ugc_xml_ddt_row* row = nullptr;
    if (xml_form(file) && level == 0 && (ugc_xml_ddt_lookup(entry, &row) == 0 || row->flag != 1)) {
        dbg_info_msg("check_if_xml_ddt_entry_registered", "Call xml_ddt_register_entry to register table.");
        raise_noncontinuable();
    }
    const bool nested = (file->flags & UGC_FLAG_STRUCT_READ) != 0;
    file->flags |= UGC_FLAG_STRUCT_READ;
    TextRead state;
    TextRead* const outer = text_read;
    text_read = &state;
    void* target = address;
    if ((entry->type & UGC_DD_POINTER) != 0) {
        // As in the binary walk: the structure of a pointer entry lives in a block of its own.
        target = preallocated != nullptr ? preallocated : allocate(file, entry);
        if (target != nullptr) {
            std::memcpy(address, &target, sizeof(void*));
        }
    }
    const int32_t result = target != nullptr ? read_struct(file, level, entry, target, 0) : UGC_FAILURE;
    text_read = outer;
    if (!nested) {
        file->flags &= ~uint32_t(UGC_FLAG_STRUCT_READ);
    }
    return result;
}
