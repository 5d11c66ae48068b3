// The parse function of attribute lines: reads the value words into the
// attribute record that the lookup prepared and runs the kernel's value checks.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/parser/parse_internal.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A value word and the number it stands for; the two tables of these are searched by FindWord.
struct Keyword {
    const char* word;
    int value;
};

// These words serve both integer and boolean attributes, so "Mixed" gives 2 for either kind.
constexpr Keyword kIntegerWords[] = {{"Yes", 1},   {"On", 1},    {"True", 1},    {"No", 0},   {"Off", 0},
                                     {"False", 0}, {"Maybe", 2}, {"Neither", 2}, {"Mixed", 2}};
// Digits count as words only for booleans; for an integer attribute the same text goes through
// ReadInteger, which takes the whole 32-bit range.
constexpr Keyword kBooleanWords[] = {{"1", 1}, {"0", 0}, {"2", 2}};

// Compares exactly, case included, so "Yes" matches and "yes" does not. The value is left
// untouched when nothing matches.
bool FindWord(const char* text, int* value, bool boolean) {
    for (const Keyword& keyword : kIntegerWords) {
        if (std::strcmp(text, keyword.word) == 0) {
            *value = keyword.value;
            return true;
        }
    }
    if (boolean) {
        for (const Keyword& keyword : kBooleanWords) {
            if (std::strcmp(text, keyword.word) == 0) {
                *value = keyword.value;
                return true;
            }
        }
    }
    return false;
}

// Decimal digits with a sign (a "+" only where plus is allowed); false past 32 bits.
bool ReadInteger(const char* text, bool plus, int32_t* value) {
    const char* p = text;
    bool negative = false;
    if (*p == '-' || (plus && *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // Refuses an empty text and a lone sign, which would otherwise pass the loop and read as 0.
    if (!*p) {
        return false;
    }
    int64_t number = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        number = number * 10 + (*p - '0');
        // Checking after each digit keeps the 64-bit number from overflowing on a long text. The
        // limit is one above INT32_MAX so that "-2147483648" gets through.
        if (number > 0x80000000LL) {
            return false;
        }
    }
    number = negative ? -number : number;
    // Catches the one positive value the loop lets pass: "2147483648" is refused here, while
    // "-2147483648" has been negated and fits.
    if (number > INT32_MAX) {
        return false;
    }
    *value = static_cast<int32_t>(number);
    return true;
}

// sscanf gives 0 when no number starts the text and EOF for an empty one, so only a converted
// number counts as success.
bool ReadReal(const char* text, double* value) {
    return std::sscanf(text, "%lf", value) == 1;
}

// Carries what the value readers share for one attribute line: where to report, which record to
// fill and which cluster owns the memory.
struct Line {
    ui_parse_context_t* context;
    ui_attr_record_t* record;
    ui_parse_node_t* component;
    int32_t cluster;

    // The format must take the path and the line number in that order; ReportWith expects one
    // further %s after them.
    void Report(const char* message) const {
        _ui_msg_error(1, message, ui_parse_path(context), context->line);
    }
    void ReportWith(const char* message, const char* text) const {
        _ui_msg_error(1, message, ui_parse_path(context), context->line, text);
    }
    // Marks the record as refused but leaves it in place, unlike a dropped line. The id is
    // overwritten, so this must come after the kernel check that needs it.
    void Refuse() const { record->id = UI_ATTR_REFUSED; }
    // Allocates from the function's cluster, so the array lives as long as that cluster and is not
    // freed singly. It may return null, which the callers test before writing an element.
    template <typename T> T* Array(size_t count) const {
        return static_cast<T*>(
            ClusterAllocParse(context->clusters, static_cast<int32_t>(sizeof(T) * (count ? count : 1)), cluster));
    }
};

// Attributes with these ids take a bare word where the other string attributes need a quoted text;
// IsMessageIdArray makes the same split for arrays.
bool IsMessageIdString(int32_t id) {
    return id == 455 || id == 456;
}

bool IsMessageIdArray(int32_t id) {
    return id == 457 || id == 458;
}

// Reads the words of the line into the record; false when the line is to be dropped.
bool ReadValue(const Line& line, const std::vector<ui_parse_node_t*>& args) {
    ui_attr_record_t& record = *line.record;
    if (!args.empty() && args[0]->kind == UI_PN_GRID) {
        if (args.size() != 1 || record.kind != UI_AK_GRID) {
            line.Report("%s Line %d: Invalid argument type (must be Grid definition)");
            return false;
        }
        // The record takes over the pointer, not a copy, which is why FreeArguments later frees
        // only the node of a grid.
        record.grid = static_cast<Grid*>(args[0]->payload);
        return true;
    }
    // Both this range test and the single test below rely on the order of the UI_AK_ constants:
    // scalar kinds come first, up to UI_AK_STRING, then the arrays.
    if (record.kind < UI_AK_INTEGER || record.kind > UI_AK_STRING_ARRAY) {
        line.ReportWith("%s Line %d: Invalid attribute type. Must be %s.", record.name);
        return false;
    }
    const bool single = record.kind <= UI_AK_STRING;
    if (single && args.size() != 1) {
        line.Report("%s Line %d: Invalid arguments number (must be 1)");
        return false;
    }
    if (!single && args.empty()) {
        line.Report("%s Line %d: Invalid arguments number (must be > 0)");
        return false;
    }
    switch (record.kind) {
    case UI_AK_INTEGER:
    case UI_AK_BOOLEAN: {
        if (!_ui_parse_is_word(args[0])) {
            line.Report("%s Line %d: Invalid argument type (expecting a keyword)");
            return false;
        }
        int value = 0;
        const char* text = args[0]->text;
        if (record.kind == UI_AK_BOOLEAN) {
            if (!FindWord(text, &value, true)) {
                line.ReportWith("%s Line %d: Invalid attribute format. Must be %s.",
                                "'Yes', 'No', 'On', 'Off', 'True' or 'False'");
                return false;
            }
            record.int_value = value;
            return true;
        }
        int32_t number = 0;
        // Words are tried before digits: "On" gives 1 at once, while "+7" matches no word and is
        // read as 7.
        if (FindWord(text, &value, false)) {
            number = value;
        } else if (!ReadInteger(text, true, &number)) {
            line.ReportWith("%s Line %d: Invalid attribute format. (Must be %s)", "integer value");
            return false;
        }
        record.int_value = number;
        // A value the kernel rejects still returns true: the record stays counted with a refused
        // id, and only malformed lines are dropped.
        if (_ui_krn_validate_int(record.id, number) == -1) {
            _ui_msg_error(1, "%s Line %d: Invalid value: %d, found for attribute: %s",
                          ui_parse_path(line.context), line.context->line, number, record.name);
            line.Refuse();
        }
        return true;
    }
    case UI_AK_REAL: {
        double value = 0;
        if (!_ui_parse_is_word(args[0])) {
            line.Report("%s Line %d: Invalid argument type (expecting a keyword)");
            return false;
        }
        if (!ReadReal(args[0]->text, &value)) {
            line.Report("%s Line %d: Invalid argument type (must be float value)");
            return false;
        }
        record.real_value = value;
        if (_ui_krn_validate_double(record.id, value) == -1) {
            _ui_msg_error(1, "%s Line %d: Invalid value: %lf, found for attribute: %s",
                          ui_parse_path(line.context), line.context->line, value, record.name);
            line.Refuse();
        }
        return true;
    }
    case UI_AK_STRING: {
        if (IsMessageIdString(record.id) ? !_ui_parse_is_word(args[0]) : !_ui_parse_is_quoted(args[0])) {
            line.Report(IsMessageIdString(record.id)
                            ? "%s Line %d: Invalid argument type (expecting a keyword)"
                            : "%s Line %d: Invalid argument type (expecting a value)");
            return false;
        }
        // The record points at the argument's own text, so that text has to outlive its node;
        // FreeArguments sees to this.
        record.string_value = args[0]->text;
        int type = DB_Ascii;
        _ui_krn_attr_kind(record.id, &type);
        int refused = 0;
        // For a wide attribute the check needs a wide text, so a temporary one is made and freed;
        // the record keeps the narrow text.
        if (type == DB_Wchar) {
            char16_t* wide = ct_mbs_to_wcs_dup(record.string_value);
            refused = _ui_krn_validate_char(record.id, wide);
            freemem(wide);
        } else {
            refused = _ui_krn_validate_char(record.id, record.string_value);
        }
        if (refused == -1) {
            _ui_msg_error(1, "%s Line %d: Invalid value: %s, found for attribute: %s",
                          ui_parse_path(line.context), line.context->line, record.string_value, record.name);
            line.Refuse();
        }
        return true;
    }
    case UI_AK_INT_ARRAY:
    case UI_AK_INT1_ARRAY: {
        auto* values = line.Array<int32_t>(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            if (!_ui_parse_is_word(args[i])) {
                line.Report("%s Line %d: Invalid argument type (must be a value)");
                return false;
            }
            // Stricter than the scalar case: neither "+5" nor words such as "Yes" are accepted as
            // elements. The null test comes first so that a failed allocation is reported and
            // never written to.
            if (!values || !ReadInteger(args[i]->text, false, &values[i])) {
                line.Report("%s Line %d: Invalid value type. (Must be an integer)");
                return false;
            }
        }
        // Array and count are set only once every element has been read, so a bad element never
        // leaves a half-filled array in the record.
        record.int_array = values;
        record.count = static_cast<int32_t>(args.size());
        if (_ui_krn_validate_int_array(record.id, values, record.count) == -1) {
            line.ReportWith("%s Line %d: Invalid value(s) in array for attribute: %s", record.name);
            line.Refuse();
        }
        return true;
    }
    case UI_AK_REAL_ARRAY: {
        auto* values = line.Array<double>(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            if (!_ui_parse_is_word(args[i]) || !values || !ReadReal(args[i]->text, &values[i])) {
                line.Report("%s Line %d: Invalid argument type (must be a value)");
                return false;
            }
        }
        record.real_array = values;
        record.count = static_cast<int32_t>(args.size());
        return true;
    }
    // Takes the kinds of the accepted range that have no case above, reading them as string
    // arrays. The elements are pointers to the argument texts, not copies.
    default: {
        auto* values = line.Array<char*>(args.size());
        const bool words = IsMessageIdArray(record.id);
        for (size_t i = 0; i < args.size(); ++i) {
            if (!values || (words ? !_ui_parse_is_word(args[i]) : !_ui_parse_is_quoted(args[i]))) {
                line.Report("%s Line %d: Invalid argument type (must be a value)");
                return false;
            }
            values[i] = args[i]->text;
        }
        record.string_array = values;
        record.count = static_cast<int32_t>(args.size());
        return true;
    }
    }
}

// Texts that became values stay with the cluster; the argument nodes go.
void FreeArguments(ui_parse_node_t* function, const ui_attr_record_t& record, ui_parse_context_t* context) {
    const bool keep_text = record.kind == UI_AK_STRING || record.kind == UI_AK_STRING_ARRAY;
    for (ui_parse_node_t* node = function->next; node;) {
        // The successor is read first because the node may be gone after the branches below.
        ui_parse_node_t* next = node->next;
        if (node->kind == UI_PN_ARGUMENT) {
            if (keep_text) {
                // Frees the node alone, since the record's string or string array still points to
                // its text. For other kinds the value has been converted, so the node goes through
                // the full release.
                ClusterFree(context->clusters, node, function->cluster);
            } else {
                _ui_parse_free_node(node, context, function->cluster);
            }
        } else if (node->kind == UI_PN_GRID) {
            ClusterFree(context->clusters, node, function->cluster);
        }
        node = next;
    }
    // Unlinks the chain so that nobody follows a pointer to freed nodes.
    function->next = nullptr;
}

} // namespace

// Takes the record prepared by the lookup from the function's payload, lets ReadValue fill it,
// then either keeps it or takes it back. The record is already in the component's count on entry,
// so dropping the line has to undo that.
ui_parse_node_t* _ui_AttrValuePF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    const auto* row = static_cast<const ui_attr_row_t*>(function->payload);
    const std::vector<ui_parse_node_t*> args = _ui_parse_arguments(function);
    Line line{context, row->row.templates, row->component, function->cluster};
    const bool kept = ReadValue(line, args);
    if (!kept) {
        // The line is dropped: its record, the component's last, is taken back.
        --row->component->count;
        *line.record = ui_attr_record_t{};
    } else {
        // The arguments go only after ReadValue has finished with them, and the record's kind
        // decides whether their texts survive.
        FreeArguments(function, *line.record, context);
        _ui_parse_note_kept_record(context, line.record);
    }
    // The node carries 0 for a kept line and -1 for a dropped one. A line whose value the kernel
    // refused counts as kept and gives 0. Null is returned, after a message, when no node could be
    // made.
    ui_parse_node_t* result = _ui_parse_new_node(UI_PN_ATTRIBUTE, kept ? 0 : -1, function->cluster, context);
    if (!result) {
        _ui_msg_error(4, "No memory.");
    }
    return result;
}
