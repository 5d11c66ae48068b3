// Reading the options file holechart_options.cfg into an option structure.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class Kind { Number, Real, Word, Rest, RestCString };

struct OptionField {
    const char16_t* key;
    Kind kind;
    int* number = nullptr;
    double* real = nullptr;
    char16_t* text = nullptr;
    std::size_t size = 0;
    CString* cstring = nullptr;
};

OptionField num(const char16_t* key, int& field) {
    return {key, Kind::Number, &field};
}
OptionField real(const char16_t* key, double& field) {
    return {key, Kind::Real, nullptr, &field};
}
template <std::size_t N> OptionField word(const char16_t* key, char16_t (&field)[N]) {
    return {key, Kind::Word, nullptr, nullptr, field, N};
}
template <std::size_t N> OptionField rest(const char16_t* key, char16_t (&field)[N]) {
    return {key, Kind::Rest, nullptr, nullptr, field, N};
}

std::vector<OptionField> option_fields(SOptionValues& o) {
    return {
        num(u"CREATE_DRW_FILE", o.CREATE_DRW_FILE),
        rest(u"DRW_FILENAME", o.DRW_FILENAME),
        num(u"CREATE_TAB_FILE", o.CREATE_TAB_FILE),
        rest(u"TAB_FILENAME", o.TAB_FILENAME),
        num(u"CREATE_NC_FILE", o.CREATE_NC_FILE),
        rest(u"NC_FILENAME", o.NC_FILENAME),
        num(u"DIR_DEFAULT", o.DIR_DEFAULT),
        rest(u"UDF_DIR", o.UDF_DIR),
        rest(u"UDF_ORIENT", o.UDF_ORIENT),
        num(u"ONE_PICK_PLACEMENT", o.ONE_PICK_PLACEMENT),
        num(u"CSYS_CREATE", o.CSYS_CREATE),
        rest(u"CSYS_FORMAT", o.CSYS_FORMAT),
        num(u"CSYS_AUTOSELECT", o.CSYS_AUTOSELECT),
        rest(u"CSYS_AUTOSELECT_NAME", o.CSYS_AUTOSELECT_NAME),
        num(u"UPDATE_SHEET_MODUS", o.UPDATE_SHEET_MODUS),
        num(u"DIGITS", o.DIGITS),
        num(u"SHOW_DIALOG", o.SHOW_DIALOG),
        num(u"COLOR_HOLES", o.COLOR_HOLES),
        num(u"REMOVE_UNREPLACED_PLACEHOLDER", o.REMOVE_UNREPLACED_PLACEHOLDER),
        num(u"COMMAND_PRIORITY", o.COMMAND_PRIORITY),
        num(u"SELECT_VIEW_FOR_CSYS_IN_MDLTREE", o.SELECT_VIEW_FOR_CSYS_IN_MDLTREE),
        num(u"AXIS_AUTO_CREATE", o.AXIS_AUTO_CREATE),
        num(u"AXIS_AUTO_GROUP", o.AXIS_AUTO_GROUP),
        rest(u"AXIS_FORMAT", o.AXIS_FORMAT),
        rest(u"AXIS_GRP_FORMAT", o.AXIS_GRP_FORMAT),
        num(u"POINT_AUTO_CREATE", o.POINT_AUTO_CREATE),
        num(u"POINT_AUTO_GROUP", o.POINT_AUTO_GROUP),
        rest(u"POINT_FORMAT", o.POINT_FORMAT),
        rest(u"POINT_GRP_FORMAT", o.POINT_GRP_FORMAT),
        num(u"HIGHLIGHT_HOLES", o.HIGHLIGHT_HOLES),
        num(u"HIGHLIGHT_COLOR_SELECTED_HOLE", o.HIGHLIGHT_COLOR_SELECTED_HOLE),
        num(u"HIGHLIGHT_COLOR_SELECTED_ELEM", o.HIGHLIGHT_COLOR_SELECTED_ELEM),
        num(u"HIGHLIGHT_COLOR_OK", o.HIGHLIGHT_COLOR_OK),
        num(u"HIGHLIGHT_COLOR_IGNORED", o.HIGHLIGHT_COLOR_IGNORED),
        num(u"HIGHLIGHT_COLOR_ERROR", o.HIGHLIGHT_COLOR_ERROR),
        num(u"SELECT_MAIN_TAB", o.SELECT_MAIN_TAB),
        num(u"SELECT_CONFIG", o.SELECT_CONFIG),
        real(u"ARRANGE_TABLES", o.ARRANGE_TABLES),
        num(u"TABLES_AUTO_ARRANGE", o.TABLES_AUTO_ARRANGE),
        num(u"CREATE_TABLE_PER_TYPE", o.CREATE_TABLE_PER_TYPE),
        num(u"CREATE_TABLE_PER_DIAMETER", o.CREATE_TABLE_PER_DIAMETER),
        word(u"DIAMETER_SYMBOL", o.DIAMETER_SYMBOL),
        word(u"RADIUS_SYMBOL", o.RADIUS_SYMBOL),
        num(u"DM_OUTPUT", o.DM_OUTPUT),
        num(u"SUPPRESS_UNKNOWN", o.SUPPRESS_UNKNOWN),
        num(u"IGNORE_RADII", o.IGNORE_RADII),
        num(u"IGNORE_SLOTS", o.IGNORE_SLOTS),
        real(u"PROJECT_TO_NULL", o.PROJECT_TO_NULL),
        num(u"IGNORE_CONVEX_SURFACES", o.IGNORE_CONVEX_SURFACES),
        real(u"MIN_THRU_DEPTH", o.MIN_THRU_DEPTH),
        num(u"CHECK_THREADLENGTH", o.CHECK_THREADLENGTH),
        num(u"CONVERT_UNITS", o.CONVERT_UNITS),
        num(u"HIGHLIGHT_EXCLUDED_GEOMETRY", o.HIGHLIGHT_EXCLUDED_GEOMETRY),
        num(u"IGNORE_SURFACES_ON_HIDDEN_LAYERS", o.IGNORE_SURFACES_ON_HIDDEN_LAYERS),
        num(u"CONSIDER_PARAMETERS_FROM_PARENT", o.CONSIDER_PARAMETERS_FROM_PARENT),
        {u"UDF_RECOGNITION", Kind::RestCString, nullptr, nullptr, nullptr, 0, &o.UDF_RECOGNITION},
        real(u"TABLE_TEXT_HEIGHT", o.TABLE_TEXT_HEIGHT),
        real(u"TABLE_ROW_HEIGHT", o.TABLE_ROW_HEIGHT),
        num(u"GEN_TOL_OUTPUT", o.GEN_TOL_OUTPUT),
        num(u"TOL_IN_TWO_LINES", o.TOL_IN_TWO_LINES),
        num(u"TOL_ADD_PLUS", o.TOL_ADD_PLUS),
        num(u"WRITE_HEADER", o.WRITE_HEADER),
        rest(u"HEADER_FORMAT", o.HEADER_FORMAT),
        num(u"WRITE_ENDLINE", o.WRITE_ENDLINE),
        rest(u"ENDLINE_FORMAT", o.ENDLINE_FORMAT),
        rest(u"DATE_FORMAT", o.DATE_FORMAT),
        rest(u"INDEX_FORMAT", o.INDEX_FORMAT),
        num(u"SEL_POS_IN_UPDATE", o.SEL_POS_IN_UPDATE),
        num(u"TABLE_JUSTIFICATION", o.TABLE_JUSTIFICATION),
        rest(u"CONE_VALUE1_FORMAT", o.CONE_VALUE1_FORMAT),
        rest(u"CONE_VALUE2_FORMAT", o.CONE_VALUE2_FORMAT),
        rest(u"DIAMETER_FOR_THREADNAMES", o.DIAMETER_FOR_THREADNAMES),
        num(u"DELETE_ROWS_IN_UPDATE", o.DELETE_ROWS_IN_UPDATE),
        num(u"SYMLIM_ADD_BLANK", o.SYMLIM_ADD_BLANK),
        real(u"ADVANCED_NOTES", o.ADVANCED_NOTES),
        real(u"ELBOW_DIST", o.ELBOW_DIST),
        real(u"ELBOW_LENGTH", o.ELBOW_LENGTH),
        real(u"NOTE_TEXT_HEIGHT", o.NOTE_TEXT_HEIGHT),
        num(u"START_WITH_ZERO", o.START_WITH_ZERO),
        rest(u"NOTE_FORMAT", o.NOTE_FORMAT),
        num(u"NOTE_POSITION", o.NOTE_POSITION),
        rest(u"NOTE_LAYER", o.NOTE_LAYER),
        num(u"ADD_NOTE_FRAME", o.ADD_NOTE_FRAME),
        num(u"NOTES_AUTO_ARRANGE", o.NOTES_AUTO_ARRANGE),
        real(u"NOTE_MIN_DISTANCE", o.NOTE_MIN_DISTANCE),
        real(u"NOTE_MAX_DISTANCE", o.NOTE_MAX_DISTANCE),
        real(u"NOTE_DISTANCE_FROM_VIEW", o.NOTE_DISTANCE_FROM_VIEW),
        real(u"NOTE_DISTANCE_FROM_NOTE", o.NOTE_DISTANCE_FROM_NOTE),
        num(u"MARK_COS", o.MARK_COS),
        num(u"ALLOW_SURF_AS_THREAD", o.ALLOW_SURF_AS_THREAD),
        num(u"CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE", o.CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE),
        real(u"EPSILON_BORETABLE", o.EPSILON_BORETABLE),
        real(u"LIMIT_HOLE_DIAMETER", o.LIMIT_HOLE_DIAMETER),
        real(u"MIN_HOLE_DIAMETER", o.MIN_HOLE_DIAMETER),
        real(u"MIN_HALF_ANGLE", o.MIN_HALF_ANGLE),
        num(u"PARAMETER_MUST_EXIST", o.PARAMETER_MUST_EXIST),
        rest(u"NC_HEADER", o.NC_HEADER),
        rest(u"NC_BLOCKEND", o.NC_BLOCKEND),
        rest(u"NC_ENDLINE", o.NC_ENDLINE),
        rest(u"NC_BLOCKNUMBER", o.NC_BLOCKNUMBER),
        num(u"NC_ADD_LINE_BREAK", o.NC_ADD_LINE_BREAK),
        rest(u"NC_LINENUMBER", o.NC_LINENUMBER),
        num(u"NC_ADD_LINENUMBER", o.NC_ADD_LINENUMBER),
        num(u"TVQ_DEBUG_INFO", o.TVQ_DEBUG_INFO),
        num(u"TVQ_ADD_MENU_IN_MORVEL", o.TVQ_ADD_MENU_IN_MORVEL),
        num(u"STAVOLEN", o.STAVOLEN),
        word(u"STAVOLEN_DM", o.STAVOLEN_DM),
        word(u"STAVOLEN_TIEFE", o.STAVOLEN_TIEFE),
        num(u"STAVOLEN_USA", o.STAVOLEN_USA),
        num(u"VJT", o.VJT),
        word(u"VJT_TOL_X", o.VJT_TOL_X),
        word(u"VJT_TOL_Y", o.VJT_TOL_Y),
        word(u"VJT_TOL_Z", o.VJT_TOL_Z),
        word(u"VJT_TOL_D", o.VJT_TOL_D),
        word(u"VJT_TOL_T", o.VJT_TOL_T),
        num(u"QUENTOR", o.QUENTOR),
        num(u"HALDRING", o.HALDRING),
    };
}

bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

int read_number(const std::u16string& word) {
    if (word == u"YES") {
        return 1;
    }
    if (word == u"NO") {
        return 0;
    }
    return std::atoi(btk::u16::narrow(word).c_str());
}

double read_real(const std::u16string& word) {
    return std::strtod(btk::u16::narrow(word).c_str(), nullptr);
}

// One option line, already without its line end.
void apply_line(SOptionValues& o, std::vector<OptionField>& fields, const std::u16string& line) {
    std::size_t key_start = 0;
    while (key_start < line.size() && is_blank(line[key_start])) {
        ++key_start;
    }
    std::size_t key_end = key_start;
    while (key_end < line.size() && !is_blank(line[key_end])) {
        ++key_end;
    }
    std::u16string key = line.substr(key_start, key_end - key_start);
    if (key.empty()) {
        return;
    }
    std::size_t value_start = key_end;
    while (value_start < line.size() && is_blank(line[value_start])) {
        ++value_start;
    }
    std::size_t value_end = value_start;
    while (value_end < line.size() && !is_blank(line[value_end])) {
        ++value_end;
    }
    std::u16string value = line.substr(value_start, std::min<std::size_t>(value_end - value_start, 259));
    // Texts of the whole line begin one character (the tab) after the key.
    std::u16string rest_of_line = key_end + 1 <= line.size() ? line.substr(key_end + 1) : std::u16string();

    if (key == u"CREATE_HOLE_FILE") {
        o.CREATE_DRW_FILE = read_number(value);
        return;
    }
    if (key == u"PRT_FILENAME") {
        btk::u16::copy(o.DRW_FILENAME, 256, rest_of_line);
        return;
    }
    if (key == u"NC_ADD_RUNNING_NUMBER" || key == u"NC_ADD_CONSECUTIVE_NUMBER") {
        btk::u16::copy(o.NC_LINENUMBER, sizeof o.NC_LINENUMBER / sizeof o.NC_LINENUMBER[0], rest_of_line);
        o.NC_ADD_LINENUMBER = 0;
        return;
    }
    for (OptionField& f : fields) {
        if (key != f.key) {
            continue;
        }
        switch (f.kind) {
        case Kind::Number:
            *f.number = read_number(value);
            break;
        case Kind::Real:
            *f.real = read_real(value);
            if (f.real == &o.ELBOW_LENGTH && *f.real < 0) {
                *f.real = -1.0;
            }
            if (f.real == &o.EPSILON_BORETABLE && *f.real < 0.0001) {
                *f.real = 0.0001;
            }
            break;
        case Kind::Word:
            btk::u16::copy(f.text, f.size, value);
            break;
        case Kind::Rest:
            btk::u16::copy(f.text, f.size, rest_of_line);
            break;
        case Kind::RestCString:
            *f.cstring = CString(rest_of_line);
            break;
        }
        return;
    }
}

} // namespace

int FileData::ReadDefOptions(SOptions& options) {
    SOptions defaults;
    std::FILE* file = nullptr;
    if (OpenConfigFile(u"holechart_options.cfg", "r", &file) != 0) {
        options = defaults;
        return 0;
    }
    if (!file) {
        return -1;
    }
    std::vector<OptionField> fields = option_fields(options);
    std::u16string line;
    while (tvq::read_text_line(file, line)) {
        if (line.empty() || line[0] == u'!') {
            continue;
        }
        apply_line(options, fields, line);
    }
    std::fclose(file);
    return 0;
}
