// The option page of the configuration dialog: one row per setting of holechart_options.cfg under
// its group headings, the value menu of the selected row, and the file written back on OK with the
// user's lines kept in place, retired keys commented out and changed settings appended.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/ui/item.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

// Returned by DefaultOptionValue when the key has no row or its built-in text is empty.
// WriteOptions skips an unchanged setting only on status 0, so a setting without a default is
// written even if nobody touched it.
constexpr int kOptionNoDefault = -4;
// One less than the 256-character buffers of the entries, which leaves room for the terminating
// zero.
constexpr std::size_t kOptionTextMax = 255;
// Lines of the file are kept in pieces of at most this many characters.
constexpr std::size_t kOptionPieceMax = 519;
// Size of the buffer for a key in narrow form, terminating zero included. Narrow keys serve as
// item names in the option list, so a key must fit in here to stay recognisable.
constexpr std::size_t kOptionNameBytes = 81;

// Result of a row's getter. A getter fills one part and the others keep their zero or empty state,
// so the row's kind must be known before a part is read.
struct OptionValue {
    int32_t number = 0;
    double real = 0;
    std::u16string text;
};

// Fixed description of one row of the page. The current value is not in it: the getter reads that
// from whichever option structure it is given, so the same row serves the user's options and the
// built-in defaults.
struct OptionRow {
    // Serves three purposes: the key in the options file, the base of the lookup names for
    // descriptions, and the name of the row's item in the list.
    const char16_t* key;
    // Decides which part of OptionValue is read and which Add method builds the entry, so it must
    // agree with the part the getter fills.
    int32_t kind;
    // Null for headings. Code that walks the table has to sort out headings before it calls this.
    OptionValue (*value)(const SOptionValues&);
    int first = 0, count = 0;                 // consecutive integer choices
    std::span<const int> listed{};            // integer choices given one by one
    std::span<const char16_t* const> texts{}; // text choices
    // Null means the row is shown unconditionally. A row that is not shown gets no entry, so its
    // line in the file passes through WriteOptions unchanged.
    bool (*shown)(const SOptionValues&) = nullptr;
};

// These numbers are not consecutive, which is why the colour rows carry a list instead of a first
// value and a count.
constexpr int kOptionColours[] = {1, 5, 6, 18, 19, 20, 21, 22};
// Each text is both the value written to the file and the suffix of the lookup name for its
// description, such as UDF_DIR_+X. Changing a text here changes what is stored.
constexpr const char16_t* kOptionDirections[] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z"};
constexpr const char16_t* kOptionThreadDiameters[] = {u"THREAD", u"HOLE"};
constexpr const char16_t* kOptionUdfRecognition[] = {u"KRZ", u"ALL", u"NO"};

// Tests the very setting whose row it controls: while the setting is off the page does not offer
// it, and it has to be switched on in the file.
bool option_morvel_shown(const SOptionValues& o) {
    return o.TVQ_ADD_MENU_IN_MORVEL != 0;
}
// Either of the two flags brings up the whole group, including the row of the flag that is off, so
// the second one can be switched on from the page.
bool option_stavolen_shown(const SOptionValues& o) {
    return o.STAVOLEN != 0 || o.STAVOLEN_USA != 0;
}
bool option_vjt_shown(const SOptionValues& o) {
    return o.VJT != 0;
}
bool option_quentor_shown(const SOptionValues& o) {
    return o.QUENTOR != 0;
}
bool option_haldring_shown(const SOptionValues& o) {
    return o.HALDRING != 0;
}

using OptionGetter = OptionValue (*)(const SOptionValues&);
using OptionShown = bool (*)(const SOptionValues&);

// Base of the other simple rows. The choice fields stay empty, so kinds that need choices go
// through the three builders below instead.
constexpr OptionRow option_setting_row(const char16_t* key, OptionGetter value, int32_t kind,
                                       OptionShown shown = nullptr) {
    OptionRow row{key, kind, value};
    row.shown = shown;
    return row;
}
// Passes a null getter, since a heading has no value. AddOptionEntries and option_row both test
// for the heading kind before they touch the getter.
constexpr OptionRow option_heading_row(const char16_t* key, OptionShown shown = nullptr) {
    return option_setting_row(key, nullptr, KRZ_OPTION_HEADING, shown);
}
// The choices run from first to first + count - 1: COMMAND_PRIORITY with 2, 2 offers 2 and 3, and
// NOTE_POSITION with 1, 9 offers 1 to 9.
constexpr OptionRow option_ints_row(const char16_t* key, OptionGetter value, int first, int count) {
    OptionRow row{key, KRZ_OPTION_INT_CHOICE, value};
    row.first = first;
    row.count = count;
    return row;
}
// The row keeps a view of the numbers, not a copy, so they must live as long as the table does. A
// non-empty list is also what makes AddOptionEntries ignore first and count.
constexpr OptionRow option_listed_row(const char16_t* key, OptionGetter value, std::span<const int> listed) {
    OptionRow row{key, KRZ_OPTION_INT_CHOICE, value};
    row.listed = listed;
    return row;
}
// Keeps a view of the texts as well, so the array passed in must outlive the row.
constexpr OptionRow option_texts_row(const char16_t* key, OptionGetter value,
                                     std::span<const char16_t* const> texts) {
    OptionRow row{key, KRZ_OPTION_TEXT_CHOICE, value};
    row.texts = texts;
    return row;
}

// The field of the option structure that bears the key, as the part of a value it fills.
#define KRZ_FIELD(PART, FIELD)                                                                               \
    u"" #FIELD, [](const SOptionValues& o) {                                                                 \
        OptionValue v;                                                                                       \
        v.PART = o.FIELD;                                                                                    \
        return v;                                                                                            \
    }
// The __VA_OPT__ part supplies the comma only when a visibility test is given; without one the
// default null applies.
#define KRZ_HEADING(KEY, ...) option_heading_row(KEY __VA_OPT__(, ) __VA_ARGS__)
// KRZ_FIELD expands to two arguments, the key text and the getter. Both come from one field name,
// so key and field cannot drift apart, and a misspelt field does not compile.
#define KRZ_TEXT(FIELD, ...)                                                                                 \
    option_setting_row(KRZ_FIELD(text, FIELD), KRZ_OPTION_TEXT __VA_OPT__(, ) __VA_ARGS__)
#define KRZ_REAL(FIELD) option_setting_row(KRZ_FIELD(real, FIELD), KRZ_OPTION_REAL)
#define KRZ_YES_NO(FIELD, ...)                                                                               \
    option_setting_row(KRZ_FIELD(number, FIELD), KRZ_OPTION_YES_NO __VA_OPT__(, ) __VA_ARGS__)
// The part named here, number, has to match the integer kind set by the builder. With another part
// the getter would leave number at 0.
#define KRZ_INTS(FIELD, FIRST, COUNT) option_ints_row(KRZ_FIELD(number, FIELD), FIRST, COUNT)
#define KRZ_COLOURS(FIELD) option_listed_row(KRZ_FIELD(number, FIELD), kOptionColours)
#define KRZ_TEXTS(FIELD, TEXTS) option_texts_row(KRZ_FIELD(text, FIELD), TEXTS)

// Every row of the page in its order; the value of each comes from the option field of its key.
const OptionRow kOptionRows[] = {
    KRZ_HEADING(u"OPTIONS_GENERAL"),
    KRZ_INTS(CREATE_DRW_FILE, 0, 4),
    KRZ_TEXT(DRW_FILENAME),
    KRZ_INTS(CREATE_TAB_FILE, 0, 4),
    KRZ_TEXT(TAB_FILENAME),
    KRZ_INTS(CREATE_NC_FILE, 0, 4),
    KRZ_TEXT(NC_FILENAME),
    KRZ_HEADING(u"OPTIONS_HANDLING"),
    KRZ_INTS(DIR_DEFAULT, 0, 4),
    KRZ_TEXTS(UDF_DIR, kOptionDirections),
    KRZ_TEXTS(UDF_ORIENT, kOptionDirections),
    KRZ_YES_NO(ONE_PICK_PLACEMENT),
    KRZ_INTS(CSYS_CREATE, 0, 3),
    KRZ_TEXT(CSYS_FORMAT),
    KRZ_INTS(CSYS_AUTOSELECT, 0, 3),
    KRZ_TEXT(CSYS_AUTOSELECT_NAME),
    KRZ_YES_NO(UPDATE_SHEET_MODUS),
    option_setting_row(KRZ_FIELD(number, DIGITS), KRZ_OPTION_INT_RANGE),
    KRZ_YES_NO(SHOW_DIALOG),
    KRZ_INTS(COLOR_HOLES, 0, 4),
    KRZ_YES_NO(REMOVE_UNREPLACED_PLACEHOLDER),
    KRZ_INTS(COMMAND_PRIORITY, 2, 2),
    KRZ_YES_NO(SELECT_VIEW_FOR_CSYS_IN_MDLTREE),
    KRZ_YES_NO(AXIS_AUTO_CREATE),
    KRZ_YES_NO(AXIS_AUTO_GROUP),
    KRZ_TEXT(AXIS_FORMAT),
    KRZ_TEXT(AXIS_GRP_FORMAT),
    KRZ_YES_NO(POINT_AUTO_CREATE),
    KRZ_YES_NO(POINT_AUTO_GROUP),
    KRZ_TEXT(POINT_FORMAT),
    KRZ_TEXT(POINT_GRP_FORMAT),
    KRZ_YES_NO(HIGHLIGHT_HOLES),
    KRZ_COLOURS(HIGHLIGHT_COLOR_SELECTED_HOLE),
    KRZ_COLOURS(HIGHLIGHT_COLOR_SELECTED_ELEM),
    KRZ_COLOURS(HIGHLIGHT_COLOR_OK),
    KRZ_COLOURS(HIGHLIGHT_COLOR_IGNORED),
    KRZ_COLOURS(HIGHLIGHT_COLOR_ERROR),
    KRZ_HEADING(u"OPTIONS_TABLES"),
    KRZ_YES_NO(SELECT_MAIN_TAB),
    KRZ_YES_NO(SELECT_CONFIG),
    KRZ_REAL(ARRANGE_TABLES),
    KRZ_YES_NO(TABLES_AUTO_ARRANGE),
    KRZ_YES_NO(CREATE_TABLE_PER_TYPE),
    KRZ_YES_NO(CREATE_TABLE_PER_DIAMETER),
    KRZ_TEXT(DIAMETER_SYMBOL),
    KRZ_TEXT(RADIUS_SYMBOL),
    KRZ_YES_NO(DM_OUTPUT),
    KRZ_REAL(TABLE_TEXT_HEIGHT),
    KRZ_REAL(TABLE_ROW_HEIGHT),
    KRZ_YES_NO(GEN_TOL_OUTPUT),
    KRZ_YES_NO(TOL_IN_TWO_LINES),
    KRZ_YES_NO(TOL_ADD_PLUS),
    KRZ_YES_NO(WRITE_HEADER),
    KRZ_TEXT(HEADER_FORMAT),
    KRZ_YES_NO(WRITE_ENDLINE),
    KRZ_TEXT(ENDLINE_FORMAT),
    KRZ_TEXT(DATE_FORMAT),
    KRZ_TEXT(INDEX_FORMAT),
    KRZ_YES_NO(SEL_POS_IN_UPDATE),
    KRZ_INTS(TABLE_JUSTIFICATION, 0, 3),
    KRZ_TEXT(CONE_VALUE1_FORMAT),
    KRZ_TEXT(CONE_VALUE2_FORMAT),
    KRZ_TEXTS(DIAMETER_FOR_THREADNAMES, kOptionThreadDiameters),
    KRZ_YES_NO(DELETE_ROWS_IN_UPDATE),
    KRZ_YES_NO(SYMLIM_ADD_BLANK),
    KRZ_HEADING(u"OPTIONS_NOTES"),
    KRZ_REAL(ADVANCED_NOTES),
    KRZ_REAL(ELBOW_DIST),
    KRZ_REAL(ELBOW_LENGTH),
    KRZ_REAL(NOTE_TEXT_HEIGHT),
    KRZ_YES_NO(START_WITH_ZERO),
    KRZ_TEXT(NOTE_FORMAT),
    KRZ_TEXT(NOTE_LAYER),
    KRZ_YES_NO(ADD_NOTE_FRAME),
    KRZ_INTS(NOTE_POSITION, 1, 9),
    KRZ_YES_NO(NOTES_AUTO_ARRANGE),
    KRZ_REAL(NOTE_MIN_DISTANCE),
    KRZ_REAL(NOTE_MAX_DISTANCE),
    KRZ_REAL(NOTE_DISTANCE_FROM_VIEW),
    KRZ_REAL(NOTE_DISTANCE_FROM_NOTE),
    KRZ_HEADING(u"OPTIONS_SYMBOLS"),
    KRZ_YES_NO(MARK_COS),
    KRZ_HEADING(u"OPTIONS_RECOGNITION"),
    KRZ_YES_NO(ALLOW_SURF_AS_THREAD),
    KRZ_YES_NO(CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE),
    KRZ_REAL(EPSILON_BORETABLE),
    KRZ_REAL(LIMIT_HOLE_DIAMETER),
    KRZ_REAL(MIN_HOLE_DIAMETER),
    KRZ_REAL(MIN_HALF_ANGLE),
    KRZ_YES_NO(SUPPRESS_UNKNOWN),
    KRZ_YES_NO(IGNORE_RADII),
    KRZ_YES_NO(IGNORE_SLOTS),
    KRZ_REAL(PROJECT_TO_NULL),
    KRZ_YES_NO(IGNORE_CONVEX_SURFACES),
    KRZ_REAL(MIN_THRU_DEPTH),
    KRZ_YES_NO(CHECK_THREADLENGTH),
    KRZ_YES_NO(CONVERT_UNITS),
    KRZ_YES_NO(HIGHLIGHT_EXCLUDED_GEOMETRY),
    KRZ_YES_NO(IGNORE_SURFACES_ON_HIDDEN_LAYERS),
    KRZ_INTS(CONSIDER_PARAMETERS_FROM_PARENT, 0, 3),
    option_texts_row(
        u"UDF_RECOGNITION",
        [](const SOptionValues& o) {
            // Written out by hand because this field is read through View() instead of being
            // assigned directly, which the field macro does not do.
            OptionValue v;
            v.text = o.UDF_RECOGNITION.View();
            return v;
        },
        kOptionUdfRecognition),
    KRZ_YES_NO(PARAMETER_MUST_EXIST),
    KRZ_HEADING(u"OPTIONS_NC"),
    KRZ_TEXT(NC_HEADER),
    KRZ_TEXT(NC_BLOCKEND),
    KRZ_TEXT(NC_ENDLINE),
    KRZ_TEXT(NC_LINENUMBER),
    KRZ_INTS(NC_ADD_LINENUMBER, 0, 2),
    KRZ_TEXT(NC_BLOCKNUMBER),
    KRZ_YES_NO(NC_ADD_LINE_BREAK),
    KRZ_HEADING(u"OPTIONS_ADDITIONAL"),
    KRZ_YES_NO(TVQ_DEBUG_INFO),
    KRZ_YES_NO(TVQ_ADD_MENU_IN_MORVEL, option_morvel_shown),
    KRZ_HEADING(u"STAVOLEN-SPECIAL", option_stavolen_shown),
    KRZ_YES_NO(STAVOLEN, option_stavolen_shown),
    KRZ_YES_NO(STAVOLEN_USA, option_stavolen_shown),
    KRZ_TEXT(STAVOLEN_DM, option_stavolen_shown),
    KRZ_TEXT(STAVOLEN_TIEFE, option_stavolen_shown),
    KRZ_TEXT(STAVOLEN_GEWINDEDM, option_stavolen_shown),
    KRZ_TEXT(STAVOLEN_GEWINDETIEFE, option_stavolen_shown),
    KRZ_HEADING(u"VJT-SPECIAL", option_vjt_shown),
    KRZ_YES_NO(VJT, option_vjt_shown),
    KRZ_TEXT(VJT_TOL_X, option_vjt_shown),
    KRZ_TEXT(VJT_TOL_Y, option_vjt_shown),
    KRZ_TEXT(VJT_TOL_Z, option_vjt_shown),
    KRZ_TEXT(VJT_TOL_D, option_vjt_shown),
    KRZ_TEXT(VJT_TOL_T, option_vjt_shown),
    KRZ_HEADING(u"QUENTOR-SPECIAL", option_quentor_shown),
    KRZ_YES_NO(QUENTOR, option_quentor_shown),
    KRZ_HEADING(u"HALDRING", option_haldring_shown),
    KRZ_YES_NO(HALDRING, option_haldring_shown),
};

#undef KRZ_TEXTS
#undef KRZ_COLOURS
#undef KRZ_INTS
#undef KRZ_YES_NO
#undef KRZ_REAL
#undef KRZ_TEXT
#undef KRZ_HEADING
#undef KRZ_FIELD

// Keys the options file no longer takes, with the comment line that replaces theirs.
const struct {
    // Compared with the whole first token of a line, so a longer key that merely starts the same
    // way is not affected.
    std::u16string_view key;
    // Complete replacement line with its own line feed. It starts with an exclamation mark, so the
    // next reading takes it for a comment and leaves it as it is.
    std::u16string_view line;
} kRetiredOptions[] = {
    {u"DOUBLE_DM", u"!***DOUBLE_DM\tReplaced by: <D#'SIGN'#D2;x>\n"},
    {u"DOUBLE_TOL", u"!***DOUBLE_TOL\tReplaced by: <D_Tol1#'SIGN'#D_Tol2;x>\n"},
    {u"SUFFIX_OUTPUT", u"!***SUFFIX_OUTPUT\tReplaced by: <D#SUFFIX>\n"},
    {u"PREFIX_OUTPUT", u"!***PREFIX_OUTPUT\tReplaced by: <D#PREFIX>\n"},
    {u"TOL_OUTPUT", u"!***TOL_OUTPUT\tNo longer valid.\n"},
    {u"NOTE_PARAMETER",
     u"!***NOTE_PARAMETER\tNo longer valid. Parameter value can now be added to the note using <PARAM=x>.\n"},
    {u"CREATE_HOLE_FILE", u"!***CREATE_HOLE_FILE\tNo longer valid.\n"},
    {u"PRT_FILENAME", u"!***PRT_FILENAME\tNo longer valid.\n"},
};
// Looked for as key, tab and value together, unlike the retired keys above: a line that sets this
// key to YES does not match and is kept.
constexpr std::u16string_view kOldSortOrder = u"USE_NEW_SORT_ORDER\tNO";
constexpr std::u16string_view kOldSortOrderLine = u"!***USE_NEW_SORT_ORDER\tNo longer valid.\n";

// The carriage return and line feed count as blanks because kept lines carry their line end, which
// must not become part of the last token.
bool option_blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The blank-separated tokens of a line from the first on, each cut to 255 characters.
std::u16string option_token(std::u16string_view line, std::size_t skip = 0) {
    std::size_t at = 0;
    for (std::size_t n = 0;; ++n) {
        while (at < line.size() && option_blank(line[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < line.size() && !option_blank(line[end])) {
            ++end;
        }
        if (n == skip) {
            return std::u16string(btk::u16::cut(line.substr(at, end - at), kOptionTextMax));
        }
        at = end;
    }
}

// A line of the file that sets something (not empty, not a comment); its key.
bool option_setting(std::u16string_view line, std::u16string& key) {
    // The key is filled in even when the line turns out to be a comment, so it means something
    // only after a true result.
    key = option_token(line);
    return !key.empty() && key[0] != u'!';
}

// The %g format keeps six significant digits and drops trailing zeros: 2.50 becomes 2.5 and
// 0.1234567 becomes 0.123457. Defaults and entries both go through here, which makes their texts
// comparable in WriteOptions.
std::u16string option_real_text(double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%g", value);
    return btk::u16::widen(text);
}

std::u16string option_int_text(int value) {
    return btk::u16::number(value);
}

// The entry's row in the option list: "key, value, description" as three tab-separated cells.
std::u16string option_row_text(const SOptionEntry& e) {
    if (e.kind == KRZ_OPTION_HEADING) {
        return u"- - - - " + std::u16string(e.label) + u" - - - -\t-\t-";
    }
    return std::u16string(e.key) + u"\t" + e.valueText + u"\t" + e.label;
}

// List items are named with this result and looked up with it again, so both sides must use this
// function to find each other.
std::string option_narrow_key(const char16_t* key) {
    char name[kOptionNameBytes] = {};
    CKRZ_Text::ToNarrow(name, key, sizeof name);
    return name;
}

// The name is what code searches by and the label is what the user sees. Both are cut to the size
// of their fields.
CKRZ_UIItem::SItem option_item(const std::string& name, std::u16string_view label) {
    CKRZ_UIItem::SItem item;
    item.Init();
    std::snprintf(item.name, sizeof item.name, "%s", name.c_str());
    btk::u16::copy(item.label, 256, label);
    return item;
}

// Adds no line feed; the text has to bring its own.
void option_put(std::FILE* file, std::u16string_view text) {
    std::fputs(btk::u16::narrow(text).c_str(), file);
}

// Headings are passed over because HALDRING is the key of a heading and of a setting, and the
// heading, which comes first, has no getter to call.
const OptionRow* option_row(std::u16string_view key) {
    for (const OptionRow& row : kOptionRows) {
        if (row.kind != KRZ_OPTION_HEADING && key == row.key) {
            return &row;
        }
    }
    return nullptr;
}

// The value text of a row as the page shows and writes it.
std::u16string option_value_text(const OptionRow& row, const OptionValue& v) {
    switch (row.kind) {
    case KRZ_OPTION_YES_NO:
        return v.number ? u"YES" : u"NO";
    case KRZ_OPTION_INT_CHOICE:
    case KRZ_OPTION_INT_RANGE:
        return option_int_text(v.number);
    case KRZ_OPTION_REAL:
        return option_real_text(v.real);
    default:
        return std::u16string(btk::u16::cut(v.text, kOptionTextMax));
    }
}

} // namespace

// Returns an empty string when the lookup fails, which AddTextChoiceOption uses to try a second
// name.
std::u16string CDlg_Cfg_Main_OzmUi::OptionText(const std::u16string& key) const {
    char16_t text[256] = {};
    return m_OptionTexts.GetText(key.c_str(), text) == 0 ? std::u16string(text) : std::u16string();
}

// Gives 0 both without an array and when the size cannot be read, so loops over the entries need
// no check of their own.
int CDlg_Cfg_Main_OzmUi::OptionEntryCount() const {
    int count = 0;
    return m_OptionEntries && OzmArraySizeGet(m_OptionEntries, &count) == 0 ? count : 0;
}

// Does not check the index, and needs an existing array. The append call receives the array by
// address, so do not hold on to the reference while entries are being added.
SOptionEntry& CDlg_Cfg_Main_OzmUi::OptionEntryAt(int index) const {
    return static_cast<SOptionEntry*>(m_OptionEntries)[index];
}

// The entries own their choice arrays through plain pointers, so these must be released one by one
// before the array itself goes. The pointer is then cleared, which makes a second call harmless
// and lets OptionEntryCount report 0.
void CDlg_Cfg_Main_OzmUi::FreeOptionEntries() {
    for (int i = 0; i < OptionEntryCount(); ++i) {
        delete[] OptionEntryAt(i).textChoices;
        delete[] OptionEntryAt(i).intChoices;
    }
    if (m_OptionEntries) {
        OzmArrayFree(&m_OptionEntries);
        m_OptionEntries = nullptr;
    }
}

// Takes over the entry's choice arrays in either case. After success they belong to the element in
// the array and FreeOptionEntries releases them; after a failure they are released here, so
// callers must not use or free them afterwards.
int CDlg_Cfg_Main_OzmUi::AppendOptionEntry(SOptionEntry& entry) {
    const int status =
        m_OptionEntries ? OzmArrayObjectAdd(&m_OptionEntries, -1, 1, &entry) : OZM_TK_GENERAL_ERROR;
    if (status != 0) {
        delete[] entry.textChoices;
        delete[] entry.intChoices;
    }
    return status;
}

namespace {

// Common start of every entry: key and kind are set, and the caller fills in the value, the
// description and any choices.
SOptionEntry option_entry(const char16_t* key, int32_t kind) {
    SOptionEntry entry;
    btk::u16::copy(entry.key, 256, btk::u16::view(key));
    entry.kind = kind;
    return entry;
}

} // namespace

int CDlg_Cfg_Main_OzmUi::AddOptionHeading(const char16_t* key) {
    SOptionEntry e = option_entry(key, KRZ_OPTION_HEADING);
    char16_t text[256] = {};
    // Calls GetText directly because OptionText would turn a failed lookup into an empty string
    // and discard what the call left in the buffer.
    m_OptionTexts.GetText(key, text); // without a text the heading shows its key
    btk::u16::copy(e.label, 256, btk::u16::view(text));
    return AppendOptionEntry(e);
}

int CDlg_Cfg_Main_OzmUi::AddStringOption(const char16_t* key, const char16_t* text) {
    SOptionEntry e = option_entry(key, KRZ_OPTION_TEXT);
    btk::u16::copy(e.valueText, 256, btk::u16::view(text));
    btk::u16::copy(e.label, 256, OptionText(key));
    return AppendOptionEntry(e);
}

// Keeps the number beside its text. WriteOptions uses the text for a line already in the file and
// the number for an appended one, so the two must be changed together.
int CDlg_Cfg_Main_OzmUi::AddRealOption(const char16_t* key, double value) {
    SOptionEntry e = option_entry(key, KRZ_OPTION_REAL);
    e.realValue = value;
    btk::u16::copy(e.valueText, 256, option_real_text(value));
    btk::u16::copy(e.label, 256, OptionText(key));
    return AppendOptionEntry(e);
}

// Key and limits are fixed here, and AddOptionEntries passes only the value for this kind. Another
// setting of the range kind would need its key and limits passed in too.
int CDlg_Cfg_Main_OzmUi::AddDigitsOption(int value) {
    SOptionEntry e = option_entry(u"DIGITS", KRZ_OPTION_INT_RANGE);
    e.intValue = value;
    btk::u16::copy(e.valueText, 256, option_int_text(value));
    e.intMin = 0;
    e.intMax = 8;
    btk::u16::copy(e.label, 256, OptionText(u"DIGITS"));
    return AppendOptionEntry(e);
}

// The order NO, YES is relied on elsewhere: index 0 or 1 in the choices equals the flag, both when
// the menu is filled and when a selection is read back.
int CDlg_Cfg_Main_OzmUi::AddYesNoOption(const char16_t* key, int value) {
    SOptionEntry e = option_entry(key, KRZ_OPTION_YES_NO);
    e.flag = value;
    e.textChoices = new SOptionTextChoice[2];
    const char16_t* const states[2] = {u"NO", u"YES"};
    for (int i = 0; i < 2; ++i) {
        btk::u16::copy(e.textChoices[i].value, 256, states[i]);
        // Looks up names such as MARK_COS_NO and MARK_COS_YES, so each state can have a
        // description of its own.
        btk::u16::copy(e.textChoices[i].label, 256, OptionText(std::u16string(key) + u"_" + states[i]));
    }
    e.choiceCount = 2;
    // The row describes the state that is set, not the setting in general, so this text changes
    // with the value.
    btk::u16::copy(e.label, 256, btk::u16::view(e.textChoices[value != 0 ? 1 : 0].label));
    btk::u16::copy(e.valueText, 256, value != 0 ? u"YES" : u"NO");
    return AppendOptionEntry(e);
}

// Spells out the range and hands it on: first 2 and count 2 become the list 2, 3. The vector may
// go at the end because AddIntListOption copies the numbers.
int CDlg_Cfg_Main_OzmUi::AddIntChoiceOption(const char16_t* key, int value, int count, int first) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(first + i);
    }
    return AddIntListOption(key, value, count, values.data());
}

// A value that is not among the choices is still kept and shown, but its description stays empty
// because no choice matches it.
int CDlg_Cfg_Main_OzmUi::AddIntListOption(const char16_t* key, int value, int count, const int* values) {
    SOptionEntry e = option_entry(key, KRZ_OPTION_INT_CHOICE);
    e.intValue = value;
    btk::u16::copy(e.valueText, 256, option_int_text(value));
    // The lower bound of 0 keeps a negative count from reaching new[]; the loop below then does
    // not run either.
    e.intChoices = new SOptionIntChoice[std::max(count, 0)];
    for (int i = 0; i < count; ++i) {
        SOptionIntChoice& choice = e.intChoices[i];
        choice.value = values[i];
        btk::u16::copy(choice.label, 256,
                       OptionText(std::u16string(key) + u"_" + option_int_text(values[i])));
        // Once a description has been taken, later choices with the same number leave it alone.
        if (choice.value == value && !e.label[0]) {
            btk::u16::copy(e.label, 256, btk::u16::view(choice.label));
        }
    }
    e.choiceCount = count;
    return AppendOptionEntry(e);
}

int CDlg_Cfg_Main_OzmUi::AddTextChoiceOption(const char16_t* key, const char16_t* text, int count,
                                             const char16_t* const* texts) {
    SOptionEntry e = option_entry(key, KRZ_OPTION_TEXT_CHOICE);
    btk::u16::copy(e.valueText, 256, btk::u16::view(text));
    e.textChoices = new SOptionTextChoice[std::max(count, 0)];
    bool labelled = false;
    for (int i = 0; i < count; ++i) {
        SOptionTextChoice& choice = e.textChoices[i];
        btk::u16::copy(choice.value, 256, btk::u16::view(texts[i]));
        std::u16string label = OptionText(std::u16string(key) + u"_" + texts[i]);
        // Descriptions can be filed under the text or under its position: for the choice KRZ the
        // name UDF_RECOGNITION_KRZ is tried first, then UDF_RECOGNITION_0.
        if (label.empty()) {
            label = OptionText(std::u16string(key) + u"_" + option_int_text(i));
        }
        btk::u16::copy(choice.label, 256, label);
        // A separate flag marks the match, since the description found may itself be empty. The
        // comparison is exact, including upper and lower case.
        if (!labelled && btk::u16::view(texts[i]) == btk::u16::view(text)) {
            btk::u16::copy(e.label, 256, label);
            labelled = true;
        }
    }
    e.choiceCount = count;
    return AppendOptionEntry(e);
}

void CDlg_Cfg_Main_OzmUi::BuildOptionList() {
    // Releases the former entries first, so the list can be built again without leaking their
    // choice arrays.
    FreeOptionEntries();
    // Without the array no entry is built, and the dialog reports the load error.
    if (OzmArrayAlloc(0, int(sizeof(SOptionEntry)), 1, &m_OptionEntries) != 0) {
        m_OptionEntries = nullptr;
        return;
    }
    AddOptionEntries();
}

void CDlg_Cfg_Main_OzmUi::AddOptionEntries() {
    for (const OptionRow& row : kOptionRows) {
        // The tests see the options as they were loaded. Changing a flag on the page updates its
        // entry, not m_Options, so groups do not appear or vanish while the user edits.
        if (row.shown && !row.shown(m_Options)) {
            continue;
        }
        // Has to come before the getter is called, which is null for a heading.
        if (row.kind == KRZ_OPTION_HEADING) {
            AddOptionHeading(row.key);
            continue;
        }
        // Held in a local so that the text pointers passed below stay valid during the calls.
        const OptionValue v = row.value(m_Options);
        switch (row.kind) {
        case KRZ_OPTION_TEXT:
            AddStringOption(row.key, v.text.c_str());
            break;
        case KRZ_OPTION_TEXT_CHOICE:
            AddTextChoiceOption(row.key, v.text.c_str(), static_cast<int>(row.texts.size()),
                                row.texts.data());
            break;
        case KRZ_OPTION_YES_NO:
            AddYesNoOption(row.key, v.number);
            break;
        case KRZ_OPTION_INT_CHOICE:
            // An empty list means consecutive numbers, built from first and count.
            if (row.listed.empty()) {
                AddIntChoiceOption(row.key, v.number, row.count, row.first);
            } else {
                AddIntListOption(row.key, v.number, static_cast<int>(row.listed.size()), row.listed.data());
            }
            break;
        case KRZ_OPTION_INT_RANGE:
            AddDigitsOption(v.number);
            break;
        // Text, choice, yes/no and range kinds are handled above, so what the table leaves for
        // this branch are the real numbers.
        default:
            AddRealOption(row.key, v.real);
            break;
        }
    }
}

// Reads the raw lines of the options file into m_KeptLines, from which WriteOptions later rebuilds
// it, and carries an old NOTE_PARAMETER setting over into the note format.
void CDlg_Cfg_Main_OzmUi::MigrateOptions() {
    // Done before the file is opened, so that a failed opening leaves no lines of an earlier
    // reading behind.
    m_KeptLines.clear();
    std::FILE* file = nullptr;
    if (FileData::OpenConfigFile(u"holechart_options.cfg", "r", &file) != 0 || !file) {
        return;
    }
    std::u16string line;
    while (tvq::read_text_line(file, line)) {
        // Every kept line ends with its line feed, also a last line that had none, so that lines
        // appended on OK start a line of their own.
        std::u16string_view rest = line;
        // The test stands at the end so that an empty line also yields one piece, a lone line
        // feed. A line of 1100 characters gives pieces of 519, 519 and 62, and only the last gets
        // the line feed, so together they restore the line.
        do {
            const std::u16string_view piece = rest.substr(0, kOptionPieceMax);
            rest.remove_prefix(piece.size());
            m_KeptLines.push_back(std::u16string(piece) + (rest.empty() ? u"\n" : u""));
        } while (!rest.empty());
    }
    std::fclose(file);
    for (const std::u16string& kept : m_KeptLines) {
        const std::u16string key = option_token(kept), value = option_token(kept, 1);
        // With the line "NOTE_PARAMETER\tDEPTH" every "<PARAM>" in the note format becomes
        // "<PARAM=DEPTH>". Without a value, or without that placeholder in the format, nothing
        // changes. On writing, the old line is replaced by a comment, so the step is not repeated
        // from the new file.
        if (key == u"NOTE_PARAMETER" && !value.empty() &&
            btk::u16::view(m_Options.NOTE_FORMAT).find(u"<PARAM>") != std::u16string_view::npos) {
            const std::u16string placeholder = u"<PARAM=" + value + u">";
            CKRZ_Tools::CText::ReplaceAll(m_Options.NOTE_FORMAT, 256, u"<PARAM>", placeholder.c_str());
        }
    }
}

void CDlg_Cfg_Main_OzmUi::FillOptionList() {
    m_iExitStatus = 0;
    if (m_pOptionList) {
        m_pOptionList->Reset();
    }
    // Must run before the list is built: it may change NOTE_FORMAT, and the entries copy their
    // texts from m_Options.
    MigrateOptions();
    BuildOptionList();
    // The table begins with a heading that is shown unconditionally, so an empty list means the
    // array or its entries could not be made, not that there was nothing to show.
    if (OptionEntryCount() == 0) {
        OptionLoadFailed();
        return;
    }
    if (!m_pOptionList) {
        return;
    }
    // The item calls fail only for a component the dialog lacks, which the pointer rules out.
    for (INT_PTR i = 0; i < OptionEntryCount(); ++i) {
        const SOptionEntry& e = OptionEntryAt(int(i));
        m_pOptionList->InsertItem(option_item(option_narrow_key(e.key), option_row_text(e)), -1);
    }
    m_pOptionList->SelectIndex(0);
    // Called directly so that the value menu is filled for the first row without depending on an
    // event from SelectIndex.
    OnOptionSelected();
}

// Shows the file name with the translated reason, then ends the dialog. The same status, -1, is
// stored in m_iExitStatus and given to the exit call.
void CDlg_Cfg_Main_OzmUi::OptionLoadFailed() {
    char16_t reason[256] = {};
    CKRZ_Text::MessageToBuffer(u"ladefehler", g_szMsgFile, g_szMsgPrefix, reason, 256);
    const std::u16string text = u"holechart_options.cfg - " + std::u16string(btk::u16::view(reason));
    CKRZ_Text::MessageDisplay(text.c_str(), g_szMsgFile);
    m_iExitStatus = -1;
    OzmUIDialogExit(m_DialogName.GetUtf8(), -1);
}

void CDlg_Cfg_Main_OzmUi::OnOptionSelected() {
    // Cleared first: until a row is found, OnOptionValueChanged sees a negative index and returns,
    // so no value can land in the entry of the former row.
    m_iCurrentOption = -1;
    if (!m_pOptionList || !m_pValueCombo) {
        return;
    }
    CKRZ_UIItem::SItem row;
    row.Init();
    const bool one_row = m_pOptionList->GetSelectedItem(&row) == 0;
    for (INT_PTR i = 0; one_row && i < OptionEntryCount(); ++i) {
        // The selected item carries only a name, so the entry is found again by comparing narrow
        // keys, and the first match wins.
        if (option_narrow_key(OptionEntryAt(int(i)).key) == row.name) {
            m_iCurrentOption = static_cast<int32_t>(i);
            if (m_pOptionEdit) {
                m_pOptionEdit->SetValue(OptionEntryAt(int(i)).key);
            }
            break;
        }
    }
    // Emptied, the menu also loses the text and the selection of the former row: a stale text
    // would show beside the new choices, and a selection by labels joins the former one.
    m_pValueCombo->Reset();
    m_pValueCombo->SetValue(u"");
    m_pValueCombo->m_SelectionList.SetWide(u"");
    if (m_iCurrentOption < 0) {
        if (m_pOptionEdit) {
            m_pOptionEdit->SetValue(u"");
        }
        return;
    }
    SOptionEntry& e = OptionEntryAt(m_iCurrentOption);
    const std::string key = option_narrow_key(e.key);
    // As for the rows, the menu's calls fail only for a menu the dialog lacks.
    const auto add_item = [&](const std::string& name, const std::u16string& label) {
        m_pValueCombo->InsertItem(option_item(name, label), -1);
    };
    // Puts the index in front of the key, as in 0_UDF_DIR and 1_UDF_DIR, so that the choices of
    // one menu have different names.
    const auto choice_name = [&](int j) { return std::to_string(j) + "_" + key; };
    switch (e.kind) {
    case KRZ_OPTION_HEADING:
        if (m_pOptionEdit) {
            m_pOptionEdit->SetValue(u"");
        }
        // A heading has nothing to edit: the menu stays empty and locked, and the key field is
        // cleared again.
        m_pValueCombo->SetReadOnly();
        break;
    case KRZ_OPTION_TEXT:
    case KRZ_OPTION_REAL:
        m_pValueCombo->SetValue(e.valueText);
        m_pValueCombo->SetEditable();
        break;
    case KRZ_OPTION_TEXT_CHOICE:
    case KRZ_OPTION_INT_CHOICE: {
        m_pValueCombo->SetReadOnly();
        const bool texts = e.kind == KRZ_OPTION_TEXT_CHOICE;
        int chosen = -1;
        for (int j = 0; j < e.choiceCount; ++j) {
            const std::u16string value =
                texts ? std::u16string(e.textChoices[j].value) : option_int_text(e.intChoices[j].value);
            const char16_t* label = texts ? e.textChoices[j].label : e.intChoices[j].label;
            add_item(choice_name(j), value + u" " + label);
            // Texts are compared as they stand, integers by number. Both start from valueText,
            // which holds the latest change.
            const bool equal =
                texts ? value == e.valueText
                      : e.intChoices[j].value == std::atoi(btk::u16::narrow(e.valueText).c_str());
            if (chosen < 0 && equal) {
                chosen = j;
                btk::u16::copy(e.label, 256, btk::u16::view(label));
            }
        }
        // When the value matches no choice the first one is selected for display, while the
        // entry's own value is left as it is here.
        m_pValueCombo->SelectName(choice_name(chosen < 0 ? 0 : chosen).c_str());
        break;
    }
    case KRZ_OPTION_YES_NO:
        m_pValueCombo->SetReadOnly();
        // NO goes in first, so that the index selected below and the one read back later equal the
        // flag.
        add_item(key + "_NO", u"NO " + std::u16string(e.textChoices[0].label));
        add_item(key + "_YES", u"YES " + std::u16string(e.textChoices[1].label));
        m_pValueCombo->SelectIndex(e.flag != 0 ? 1 : 0);
        break;
    case KRZ_OPTION_INT_RANGE:
        m_pValueCombo->SetReadOnly();
        // The upper limit is included: with 0 and 8 the menu gets nine items.
        for (int j = e.intMin; j <= e.intMax; ++j) {
            add_item(choice_name(j), option_int_text(j));
        }
        m_pValueCombo->SelectFromList(e.valueText, CKRZ_UIItem::BY_LABEL);
        break;
    default:
        break;
    }
    const int count = m_pValueCombo->GetCount();
    // Shows all choices at once, and one row when the menu is empty, as it is for text and real
    // settings.
    m_pValueCombo->SetVisibleRows(count >= 2 ? count : 1);
}

// Takes the menu's state over into the current entry and refreshes its row. The file is not
// touched; that is left to WriteOptions.
void CDlg_Cfg_Main_OzmUi::OnOptionValueChanged() {
    if (m_iCurrentOption < 0 || m_iCurrentOption >= OptionEntryCount() || !m_pValueCombo) {
        return;
    }
    SOptionEntry& e = OptionEntryAt(m_iCurrentOption);
    const std::u16string typed(btk::u16::view(m_pValueCombo->GetValue()));
    int d = -1;
    // Text and real settings have no items in the menu, so there is no index for them and they
    // reach the branches below, which use the typed text.
    if (m_pValueCombo->GetSelectedIndex(&d) == 0 && d >= 0) {
        switch (e.kind) {
        case KRZ_OPTION_TEXT_CHOICE:
            // The index comes from the user interface, so it is checked against the entry's
            // choices before it is used.
            if (d < e.choiceCount) {
                btk::u16::copy(e.valueText, 256, btk::u16::view(e.textChoices[d].value));
                btk::u16::copy(e.label, 256, btk::u16::view(e.textChoices[d].label));
            }
            break;
        case KRZ_OPTION_YES_NO:
            if (d < 2) {
                btk::u16::copy(e.label, 256, btk::u16::view(e.textChoices[d].label));
                e.flag = d == 1 ? 1 : 0;
                btk::u16::copy(e.valueText, 256, e.flag ? u"YES" : u"NO");
            }
            break;
        case KRZ_OPTION_INT_CHOICE:
            if (d < e.choiceCount) {
                btk::u16::copy(e.valueText, 256, option_int_text(e.intChoices[d].value));
                btk::u16::copy(e.label, 256, btk::u16::view(e.intChoices[d].label));
                e.intValue = e.intChoices[d].value;
            }
            break;
        case KRZ_OPTION_INT_RANGE: {
            CKRZ_UIItem::SItem item;
            // A range entry has no choice array. The number is read back from the item's label,
            // which OnOptionSelected wrote as plain digits.
            if (m_pValueCombo->GetItemAt(d, &item) == 0) {
                btk::u16::copy(e.valueText, 256, btk::u16::view(item.label));
                e.intValue = std::atoi(btk::u16::narrow(item.label).c_str());
            }
            break;
        }
        default:
            break;
        }
    } else if (e.kind == KRZ_OPTION_TEXT) {
        btk::u16::copy(e.valueText, 256, btk::u16::cut(typed, kOptionTextMax));
    } else if (e.kind == KRZ_OPTION_REAL) {
        // Accepts digits, points and a minus in first place; a comma, a plus or an exponent is
        // refused. Empty input passes and strtod turns it into 0.
        bool taken = true;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            const char16_t c = typed[i];
            taken = taken && ((c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0));
        }
        if (taken) {
            e.realValue = std::strtod(btk::u16::narrow(typed).c_str(), nullptr);
            // Writes the number back in its uniform spelling, so 2.50 is kept as 2.5.
            btk::u16::copy(e.valueText, 256, option_real_text(e.realValue));
        } else {
            // Refused input is replaced in the field by the last accepted text, and the entry
            // stays unchanged.
            m_pValueCombo->SetValue(e.valueText);
        }
    }
    if (m_pOptionList) {
        const std::string name = option_narrow_key(e.key);
        CKRZ_UIItem::SItem row;
        // The item is fetched first and only its label is replaced, so its other properties go
        // back as they were.
        if (m_pOptionList->GetItem(name.c_str(), &row) == 0) {
            btk::u16::copy(row.label, 256, option_row_text(e));
            m_pOptionList->SetItem(name.c_str(), row);
        }
    }
}

// Runs the row's getter on freshly constructed options to get the built-in value as text. The out
// buffer must hold 256 characters and is emptied first, so it is valid after a failure too.
int CDlg_Cfg_Main_OzmUi::DefaultOptionValue(const char16_t* key, char16_t* out) {
    out[0] = 0;
    const OptionRow* row = option_row(btk::u16::view(key));
    if (!row) {
        return kOptionNoDefault;
    }
    const SOptions defaults;
    const std::u16string text = option_value_text(*row, row->value(defaults));
    btk::u16::copy(out, 256, text);
    return text.empty() ? kOptionNoDefault : 0;
}

// Writes in two passes: first the kept lines in their old order, then settings the file does not
// mention yet. MigrateOptions must have run before, since opening with "w" empties the file and
// m_KeptLines is the remaining source of the user's lines.
void CDlg_Cfg_Main_OzmUi::WriteOptions() {
    std::FILE* file = nullptr;
    if (FileData::OpenConfigFile(u"holechart_options.cfg", "w", &file) != 0 || !file) {
        return;
    }
    const auto entry_of = [&](const std::u16string& key) -> const SOptionEntry* {
        // Headings are never written: "HALDRING" names a heading and a setting.
        for (INT_PTR i = 0; i < OptionEntryCount(); ++i) {
            if (OptionEntryAt(int(i)).kind != KRZ_OPTION_HEADING && key == OptionEntryAt(int(i)).key) {
                return &OptionEntryAt(int(i));
            }
        }
        return nullptr;
    };
    // Each kept line gives exactly one line: retired keys commented out, known keys with their value.
    const auto written = [&](const std::u16string& line) -> std::u16string {
        std::u16string key;
        // Comments and blank lines go back exactly as they were read.
        if (!option_setting(line, key)) {
            return line;
        }
        // Retired keys are looked up before the entries, so their lines become comments in any
        // case.
        for (const auto& retired : kRetiredOptions) {
            if (key == retired.key) {
                return std::u16string(retired.line);
            }
        }
        if (line.find(kOldSortOrder) != std::u16string::npos) {
            return std::u16string(kOldSortOrderLine);
        }
        if (const SOptionEntry* e = entry_of(key)) {
            // The line is rebuilt from the entry as key, tab and value, so the former spacing and
            // anything behind the value are not carried over.
            return std::u16string(e->key) + u"\t" + e->valueText + u"\n";
        }
        // Reached by keys the page has no entry for, including those of hidden groups, so their
        // settings survive the rewriting.
        return line;
    };
    for (const std::u16string& line : m_KeptLines) {
        option_put(file, written(line));
    }
    for (INT_PTR i = 0; i < OptionEntryCount(); ++i) {
        const SOptionEntry& e = OptionEntryAt(int(i));
        if (e.kind == KRZ_OPTION_HEADING) {
            continue;
        }
        bool in_file = false;
        std::u16string key;
        for (const std::u16string& line : m_KeptLines) {
            // The line is parsed before the comparison because option_setting fills the key; a
            // commented-out key does not count as present. Once a line has matched, the rest are
            // no longer parsed.
            in_file = in_file || (option_setting(line, key) && key == e.key);
        }
        char16_t built_in[256] = {};
        // A setting already in the file was written in the first pass and must not appear twice.
        // One that equals its built-in value is left out to keep the file short, and takes effect
        // through the default.
        if (in_file || (DefaultOptionValue(e.key, built_in) == 0 &&
                        btk::u16::view(built_in) == btk::u16::view(e.valueText))) {
            continue;
        }
        std::u16string value;
        switch (e.kind) {
        case KRZ_OPTION_YES_NO:
            value = e.flag == 1 ? u"YES" : u"NO";
            break;
        case KRZ_OPTION_INT_CHOICE:
        case KRZ_OPTION_INT_RANGE:
            value = option_int_text(e.intValue);
            break;
        case KRZ_OPTION_REAL:
            value = option_real_text(e.realValue);
            break;
        default:
            value = e.valueText;
            break;
        }
        option_put(file, std::u16string(e.key) + u"\t" + value + u"\n");
    }
    std::fclose(file);
}

// The result says whether the source belongs to this page, not whether anything was done: other
// event kinds from the list or the menu are also answered with true. False leaves the event to the
// caller.
bool CDlg_Cfg_Main_OzmUi::OnOptionPageAction(CKRZ_TKUIComponent* source, int kind) {
    if (source == m_pOptionList) {
        if (kind == KRZ_EVENT_SELECT) {
            OnOptionSelected();
        }
        return true;
    }
    if (source == m_pValueCombo) {
        if (kind == KRZ_EVENT_SELECT || kind == KRZ_EVENT_INPUT) {
            OnOptionValueChanged();
        }
        return true;
    }
    return false;
}
