/*
 * Draws a feature element tree as indented text, one line per element plus extra lines for further
 * values. A run enters through OzmUtilElementtreePrint, which allocates a path and picks a mode;
 * OzmUtilElemtreePPrint then opens the file and lets the host's visit call
 * OzmUtilElemtreeElemPrint for the elements. That action reads an element into ElementFacts, and
 * elemtree_element_print turns the facts into text without asking for the element again. The
 * ElemtreePrintData record carries the open file, the mode and the pending child counts from one
 * visited element to the next. In window mode the same pieces are also drawn at g_text_point, a
 * global that OzmUtilDisp and new_line move along, so it has to be reset before a new drawing.
 */
#include "toolkit/utils/testlib/elemtree_print.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct ElementName {
    int id;
    const char* name;
};

// The element identifiers the test commands print; the first row of an id wins.
constexpr ElementName kElementNames[] = {
    {386, "FEATURE_TREE"},
    {387, "FEATURE_TYPE"},
    {388, "FEATURE_FORM"},
    {7, "ATTRIBUTES"},
    {514, "STD_SIDES"},
    {721, "STD_SECTIONS"},
    {722, "STD_TRAJS"},
    {447, "STD_SECTION"},
    {458, "SKETCHER"},
    {410, "DTMPLN_CONSTRAINTS"},
    {412, "DTMPLN_CONSTR_TYPE"},
    {413, "DTMPLN_CONSTR_REF"},
    {2124, "STD_CURVE_COLLECTION_APPL"},
    {2213, "STD_SURF_COLLECTION_APPL"},
    {3762, "OZM_E_LWPLN_ASSOC"},
    {6618, "OZM_E_MOLD_SPLIT_SECOND_WSTR"},
};

// Depths 0 to 19 decide whether a continuation line keeps its bars; a pending count at depth 20 or
// deeper has no say in it.
constexpr int kMoreFollowDepths = 20;

// Returns null for an id outside the table, so callers supply their own fallback: "not exist" in
// OzmUtilElemIdToName, "Elem Id:" with the number in the tree.
const char* name_of(int id) {
    for (const ElementName& row : kElementNames) {
        if (row.id == id) {
            return row.name;
        }
    }
    return nullptr;
}

// The format must take a string and then a long long, in that order. The result is cut at 511
// characters.
std::string formatted(const char* format, const char* prefix, long long number) {
    char line[512];
    std::snprintf(line, sizeof line, format, prefix, number);
    return line;
}

// Declared ahead of its body because selection_report and value_text write through it before it is
// defined.
void put(FILE* file, const std::string& text);

// Hexadecimal digits without a leading 0x; a null pointer gives "0" on the usual platforms.
std::string pointer_text(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer)));
    return text;
}

// What a selection line tells on standard output: the item, its owner and the component path.
void selection_report(OzmSelection selection, const std::string& lead, int* id) {
    // Starts zeroed, so a read that leaves it untouched is reported as id 0, type 0 and a null
    // owner instead of stray memory.
    OzmModelitem item{};
    OzmSelectionModelitemGet(selection, &item);
    *id = item.id;
    std::string text = lead + "VALUE (SELECTION) Id = " + std::to_string(item.id) +
                       " Type = " + std::to_string(item.type) + " Owner = " + pointer_text(item.owner);
    OzmAsmcomppath path{};
    // The path part is left out when the call fails or the table is empty, and the line then ends
    // after the owner.
    if (OzmSelectionAsmcomppathGet(selection, &path) == OZM_TK_NO_ERROR && path.table_num > 0) {
        text += " Path = ";
        // Bounded by the reported length and by OZM_MAX_ASSEMBLY_LEVEL, so a larger table_num
        // cannot run past the table. Component ids 3 and 12 come out as " Path =  3 12", followed
        // by the path's owner.
        for (int k = 0; k < path.table_num && k < OZM_MAX_ASSEMBLY_LEVEL; ++k) {
            text += " " + std::to_string(path.comp_id_table[k]);
        }
        text += " Owner " + pointer_text(path.owner);
    }
    put(btk_stdout(), text + "\n");
}

// The value's line text after `lead`, with what the line writes to standard output besides; false
// for a type without a line.
bool value_text(const testlib::ValueFacts& value, const std::string& lead, std::string& text) {
    // Holds the short numeric forms. String values bypass it and are built in `text` directly, so
    // a long string is not cut at 511 characters.
    char line[512];
    switch (value.type) {
    case OZM_VALUE_INT:
        std::snprintf(line, sizeof line, "%sVALUE (INT)       = %d", lead.c_str(), value.i);
        break;
    case OZM_VALUE_DOUBLE:
        std::snprintf(line, sizeof line, "%sVALUE (DOUBLE)    = %f", lead.c_str(), value.d);
        break;
    case OZM_VALUE_POINTER:
        // The line tells just null from non-null; the address itself goes to standard output. The
        // text in the file therefore does not change with where the object happens to lie in
        // memory.
        std::snprintf(line, sizeof line, value.pointer ? "%sPOINTER           = **" : "%sPOINTER           = 0",
                      lead.c_str());
        put(btk_stdout(), pointer_text(value.pointer) + "\n");
        break;
    case OZM_VALUE_STRING:
        text = lead + "VALUE (STRING)    = " + (value.has_text ? value.text : std::string());
        return true;
    case OZM_VALUE_WSTRING:
        text = lead + "VALUE (WSTRING)   = " + (value.has_text ? value.text : std::string());
        return true;
    case OZM_VALUE_SELECTION:
        // A selection that could not be read still gets a line, with nothing after the equals
        // sign. It does not count as bad valued, unlike type 0.
        if (value.selection == nullptr) {
            text = lead + "VALUE (SELECTION) = ";
            return true;
        } else {
            int id = 0;
            selection_report(value.selection, lead, &id);
            std::snprintf(line, sizeof line, "%sVALUE (SELECTION)   id = %d", lead.c_str(), id);
        }
        break;
    case OZM_VALUE_TRANSFORM:
        // The four rows go to standard output, while the tree line holds just the label. Without a
        // matrix the label still appears and the value counts as printed.
        if (value.has_matrix) {
            for (const auto& row : value.matrix) {
                char numbers[160];
                std::snprintf(numbers, sizeof numbers, "%8.5f %8.5f %8.5f %8.5f\n", row[0], row[1], row[2],
                              row[3]);
                put(btk_stdout(), numbers);
            }
        }
        text = lead + "VALUE (TRANSFORM)";
        return true;
    // Type 0, the mark for a value that could not be read, ends here too, and so do types with no
    // case above. `text` is left as it was.
    default:
        return false;
    }
    text = line;
    return true;
}

void put(FILE* file, const std::string& text) {
    btk_fputs(text.c_str(), file);
}

// The graphics window's text point; its third coordinate is the line step.
double g_text_point[3] = {0.0, 800.0, 35.0};
// Works out at 22.5 units per character, so the 12 letters of "FEATURE_TREE" move the text point
// 270 units to the right.
constexpr double kCharacterAdvance = 2 * 15 * 0.75;

// Lines run downwards, so the step is subtracted: from 800 the next lines lie at 765 and 730. The
// horizontal position goes back to 0 because drawing pieces has moved it.
void new_line() {
    g_text_point[1] -= g_text_point[2];
    g_text_point[0] = 0.0;
}

// A piece of the element's line: into the file and, in the window mode, drawn on the same line.
void piece(testlib::ElemtreePrintData& data, const std::string& text) {
    put(data.file, text);
    if (data.mode == testlib::kElemtreeWindow) {
        OzmUtilDisp(text.c_str(), 1);
    }
}

// The end of a line: "\n" into the file and, in the window mode, the text point to the next line.
void line_end(testlib::ElemtreePrintData& data) {
    put(data.file, "\n");
    if (data.mode == testlib::kElemtreeWindow) {
        new_line();
    }
}

// The value lines of a leaf: the first on the element's own line, the others led by the
// continuation and 17 spaces; false at the first value without a line.
bool print_values(const std::vector<testlib::ValueFacts>& values, const std::string& continuation,
                  testlib::ElemtreePrintData& data) {
    // An element with an empty list still has its name on an open line, so the line is closed and
    // the call counts as a success.
    if (values.empty()) {
        line_end(data);
        return true;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        std::string text;
        // The first value follows the element's name, which is already written, and so gets no
        // lead. On failure the values before this one stay printed, and the current line is left
        // for the caller to deal with.
        if (!value_text(values[i], i == 0 ? std::string() : continuation + std::string(17, ' '), text)) {
            return false;
        }
        piece(data, text);
        line_end(data);
    }
    return true;
}

} // namespace

extern "C" {

// The caller's buffer must hold the longest text copied here, "OZM_E_MOLD_SPLIT_SECOND_WSTR",
// which needs 29 bytes with its terminating zero.
int OzmUtilElemIdToName(int id, char* name) {
    const char* found = name_of(id);
    std::strcpy(name, found ? found : "not exist");
    return found ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

// The status is no error even when no row matches, so a caller can recognise a miss only by a
// value it put into `id` beforehand.
int OzmUtilElemNameToId(const char* name, int* id) {
    for (const ElementName& row : kElementNames) {
        if (std::strcmp(row.name, name) == 0) {
            *id = row.id;
            break;
        }
    }
    return OZM_TK_NO_ERROR;
}
}

namespace testlib {

void elemtree_print_header(FILE* file) {
    put(file, "Element tree\n============\n\n");
}

// Moves down three lines in all, so after a reset the first element is drawn at 800 - 3 * 35 =
// 695, with one empty line under the rule.
void elemtree_window_header() {
    OzmUtilDisp("Element tree", 0);
    new_line();
    OzmUtilDisp("============", 0);
    new_line();
    new_line();
}

void elemtree_text_point_reset() {
    g_text_point[0] = 0.0;
    g_text_point[1] = 800.0;
    g_text_point[2] = 35.0;
}

int elemtree_element_print(const ElementFacts& element, ElemtreePrintData& data) {
    const int depth = element.depth;
    if (!element.compound && !element.array && depth == -1) {
        return OZM_TK_BAD_INPUTS;
    }
    // The depth indexes `counters`, so anything outside 0 to kElemtreeDepths - 1 is turned away
    // before the array is touched.
    if (depth < 0 || depth >= kElemtreeDepths) {
        return OZM_TK_BAD_INPUTS;
    }
    if (depth > 0) {
        // The parent's count drops before the prefix is built, so it then means siblings still to
        // come after this element. With two children the first sees 1 and the last sees 0, which
        // ends the bar below the last one.
        --data.counters[depth - 1];
    }
    if ((element.compound || element.array) && element.count > 0) {
        // Set for this element's own children, which the visit has to bring next, at depth + 1. A
        // container without children leaves the slot alone.
        data.counters[depth] = element.count;
    }
    std::string prefix;
    if (depth > 0) {
        // One five-character column per ancestor level, leaving out the parent's own column, which
        // becomes the branch. At depth 2 with counters[0] at 1 the prefix is " |   " and " |---";
        // with counters[0] at 0 the first column is blank.
        for (int k = 0; k <= depth - 2; ++k) {
            prefix += data.counters[k] >= 1 ? " |   " : "     ";
        }
        prefix += " |---";
    }
    bool more_follow = false;
    for (int k = 0; k < kMoreFollowDepths; ++k) {
        more_follow = more_follow || data.counters[k] > 0;
    }

    const char* name = name_of(element.id);
    // An id without a name is shown by number, padded to three places: 42 gives "Elem Id:  42  ".
    piece(data, name ? prefix + name + "  " : formatted("%sElem Id: %3lld  ", prefix.c_str(), element.id));
    if (element.compound) {
        piece(data, " (COMPOUND) ");
    }
    if (element.array) {
        piece(data, " (ARRAY) ");
    }
    // Containers carry no value of their own, so their line ends here and `values` is not looked
    // at.
    if (element.compound || element.array) {
        line_end(data);
        return OZM_TK_NO_ERROR;
    }
    // Continuation lines keep the tree's bars but not the element's own branch.
    std::string continuation = prefix;
    // With elements still to come, the last three characters, the dashes, are blanked: " |---"
    // becomes " |   ". With none pending, blanking starts at 0 and the bars vanish as well. The
    // length stays the same, so further values line up. The size test also covers the empty prefix
    // at depth 0.
    const size_t blank_from = more_follow && continuation.size() >= 3 ? continuation.size() - 3 : 0;
    continuation.replace(blank_from, std::string::npos, continuation.size() - blank_from, ' ');
    // A bad value does not fail the call: the open line is ended in the file, the element is named
    // on standard error, and the visit can go on with the next element.
    if (!print_values(element.values, continuation, data)) {
        put(data.file, "\n");
        btk_fputs(formatted("Element id %s%lld is bad valued \n", "", element.id).c_str(), btk_stderr());
    }
    return OZM_TK_NO_ERROR;
}

// Text is converted into the object's own string, so it does not depend on the record afterwards.
// The selection is taken as a bare handle and still belongs to whoever supplied the record.
ValueFacts::ValueFacts(const OzmValueData& data) : type(data.type) {
    switch (data.type) {
    case OZM_VALUE_INT:
        i = data.v.i;
        break;
    case OZM_VALUE_DOUBLE:
        d = data.v.d;
        break;
    case OZM_VALUE_WSTRING:
        has_text = data.v.w != nullptr;
        text = has_text ? testlib::narrow(data.v.w) : std::string();
        break;
    case OZM_VALUE_SELECTION:
        selection = data.v.r;
        break;
    default:
        // A record holds no other type: the line is bad valued.
        type = 0;
        break;
    }
}

} // namespace testlib

namespace {

// Shares its name with the mode constant. Unqualified, as here, it is the file name;
// testlib::kElemtreeFile is mode 2, so the qualifier matters in the functions below.
constexpr char kElemtreeFile[] = "elemtree.inf";
const char* const kElemPrinter = "OzmUtilElemtreeElemPrint";

// Passes the status through the log under one fixed caller name, which also stands for the
// OzmElementValuesGet call made on behalf of OzmUtilElemValuePrint.
bool reported_ok(const char* call, int status) {
    tk_test_call_report(call, kElemPrinter, status, status != 0);
    return status == 0;
}

// The return value says whether the query worked and `flag` holds its answer, so a plain "no" is
// not mistaken for a failed read.
bool flag_of(int (*query)(OzmElement, OzmBoolean*), OzmElement element, const char* call, bool& flag) {
    OzmBoolean value = 0;
    const bool read = reported_ok(call, query(element, &value));
    flag = value != 0;
    return read;
}

// The number of elements a host array holds, freed afterwards.
int counted(OzmElement* elements) {
    int count = 0;
    OzmArraySizeGet(elements, &count);
    // The free call takes the address of an OzmArray, so the typed pointer is first copied into a
    // variable of that type.
    OzmArray array = elements;
    OzmArrayFree(&array);
    return count;
}

constexpr char kValuePrinter[] = "OzmUtilValuePrint";

// One getter's call, reported under the value printer.
bool got(const char* call, int status) {
    tk_test_call_report(call, kValuePrinter, status, status != 0);
    return status == OZM_TK_NO_ERROR;
}

std::string as_text(const char* text) {
    return text;
}

std::string as_text(const char16_t* text) {
    return testlib::narrow(text);
}

// A string or wide string value: the getter's text is copied and given back.
template <typename Char>
int text_value(const char* call, int (*get)(OzmElement, Char**), int (*release)(Char*), OzmElement element,
               testlib::ValueFacts& value) {
    Char* text = nullptr;
    const bool read = got(call, get(element, &text));
    value.has_text = read && text != nullptr;
    // Tested apart from the status, so text handed out along with a failing status is given back
    // too. The copy has to come before the release.
    if (text != nullptr) {
        value.text = as_text(text);
        release(text);
    }
    return read ? 0 : -1;
}

// A single value through the element's typed getters; what they hand out is copied and given back.
int typed_value(OzmElement element, testlib::ValueFacts& value) {
    int type = 0;
    const int typed = OzmElementValuetypeGet(element, &type);
    // An element without a value is no failure of the printer's.
    tk_test_call_report("OzmElementValuetypeGet", kValuePrinter, typed, typed != 0 && typed != OZM_TK_EMPTY);
    if (typed != OZM_TK_NO_ERROR) {
        return typed;
    }
    value.type = type;
    switch (type) {
    case OZM_VALUE_INT:
        return got("OzmElementIntegerGet", OzmElementIntegerGet(element, &value.i)) ? 0 : -1;
    case OZM_VALUE_DOUBLE:
        return got("OzmElementDoubleGet", OzmElementDoubleGet(element, &value.d)) ? 0 : -1;
    case OZM_VALUE_POINTER: {
        void* pointer = nullptr;
        const bool read = got("OzmElementSpecialvalueGet", OzmElementSpecialvalueGet(element, &pointer));
        value.pointer = pointer;
        return read ? 0 : -1;
    }
    case OZM_VALUE_STRING:
        return text_value("OzmElementStringGet", OzmElementStringGet, OzmStringFree, element, value);
    case OZM_VALUE_WSTRING:
        return text_value("OzmElementWstringGet", OzmElementWstringGet, OzmWstringFree, element, value);
    case OZM_VALUE_TRANSFORM:
        value.has_matrix = got("OzmElementTransformGet", OzmElementTransformGet(element, value.matrix));
        return 0;
    case OZM_VALUE_SELECTION: {
        OzmReference reference = nullptr;
        if (got("OzmElementReferenceGet", OzmElementReferenceGet(element, &reference)) && reference) {
            OzmSelection selection = nullptr;
            if (got("OzmReferenceToSelection", OzmReferenceToSelection(reference, &selection))) {
                value.selection = selection;
            }
            // The reference was needed just to make the selection. The selection stays in `value`
            // until release() gives it back after printing.
            OzmReferenceFree(reference);
        }
        return 0;
    }
    // The type is kept although nothing was read, and value_text later refuses it.
    default:
        return 0;
    }
}

// The values of a leaf; a value that cannot be read stands as type 0, which makes the line bad valued.
std::vector<testlib::ValueFacts> values_of(OzmElement element, bool multivalued) {
    std::vector<testlib::ValueFacts> values;
    if (!multivalued) {
        testlib::ValueFacts value;
        if (typed_value(element, value) != OZM_TK_NO_ERROR) {
            value.type = 0;
        }
        values.push_back(value);
        return values;
    }
    OzmValue* handles = nullptr;
    if (!reported_ok("OzmElementValuesGet", OzmElementValuesGet(element, &handles))) {
        // A failed read gives an empty list, which print_values shows as a bare line end and not
        // as a bad value.
        return values;
    }
    int count = 0;
    OzmArraySizeGet(handles, &count);
    for (int i = 0; i < count; ++i) {
        OzmValueData data{};
        if (OzmValueDataGet(handles[i], &data) != 0) {
            // The entry is kept with type 0 and not dropped, so printing stops at the right place
            // and the element is reported as bad valued.
            data.type = 0;
        }
        values.emplace_back(data);
    }
    OzmArray array = handles;
    OzmArrayFree(&array);
    return values;
}

// A selection read from a reference is the printer's to give back.
void release(std::vector<testlib::ValueFacts>& values, bool from_getters) {
    for (testlib::ValueFacts& value : values) {
        if (from_getters && value.selection != nullptr) {
            OzmSelectionFree(&value.selection);
        }
    }
}

} // namespace

extern "C" {

int OzmUtilElementtreePrint(OzmElement tree, int mode, int* window) {
    OzmElempath path = nullptr;
    int status = OzmElempathAlloc(&path);
    tk_test_call_report("OzmElempathAlloc", "OzmUtilElementtreePrint", status, status != 0);
    if (status != 0) {
        return status;
    }
    // Any mode other than 1 takes the file branch. Declining the window is no error: the status is
    // still the 0 from the path's allocation.
    if (mode == testlib::kElemtreeWindow) {
        const char* wanted = btk_getenv("GRAPH_WINDOW");
        if (wanted && OzmUtilStrcmpNocase(wanted, "yes") == 0) {
            status = OzmUtilElemtreeInGrWindow(tree, path, nullptr, window);
        } else if (window) {
            *window = -1;
        }
    } else {
        testlib::ElemtreePrintData record;
        record.mode = testlib::kElemtreeFile;
        status = OzmUtilElemtreePPrint(tree, path, nullptr, &record);
    }
    OzmElempathFree(&path);
    return status;
}

int OzmUtilElemtreeFilePrint(OzmElement tree) {
    return OzmUtilElementtreePrint(tree, testlib::kElemtreeFile, nullptr);
}

int OzmUtilElemtreePPrint(OzmElement tree, OzmElempath path, void* extra, void* record) {
    auto& data = *static_cast<testlib::ElemtreePrintData*>(record);
    FILE* file = tk_test_marked_open(kElemtreeFile, "w");
    if (!file) {
        return OZM_TK_GENERAL_ERROR;
    }
    testlib::elemtree_print_header(file);
    if (data.mode == testlib::kElemtreeWindow) {
        testlib::elemtree_window_header();
    }
    data.extra = extra;
    data.file = file;
    // Clears the counts along with the file pointer's renewal, so children left pending by an
    // earlier run with this record cannot draw stray bars.
    std::fill(std::begin(data.counters), std::end(data.counters), 0);
    const int status = OzmElemtreeElementVisit(tree, path, nullptr, OzmUtilElemtreeElemPrint, &data);
    tk_test_call_report("OzmElemtreeElementVisit", "OzmUtilElemtreePPrint", status, status != 0);
    // Closing flushes the buffered lines, so this must come before the information window opens
    // the file by name.
    btk_fclose(file);
    data.file = nullptr;
    if (data.mode == testlib::kElemtreeFile) {
        const std::u16string name = testlib::widen(kElemtreeFile);
        // A failure to show the file is logged, but the result of the function remains the visit's
        // status.
        const int shown = OzmInfoWindowDisplay(name.c_str());
        tk_test_call_report("OzmInfoWindowDisplay", "OzmUtilElemtreePPrint", shown, shown != 0);
    }
    return status;
}

int OzmUtilDisp(const char* text, int same_line) {
    OzmTextAttributes attributes{};
    int status = OzmTextAttributesCurrentGet(&attributes);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    const std::u16string wide = testlib::widen(text);
    status = OzmGraphicsTextDisplay(g_text_point, wide.c_str(), &attributes);
    // The point moves by the byte length of `text`, whether or not the display call succeeded.
    // When the attributes cannot be read, the function has already returned and the point stays
    // put.
    if (same_line == 1) {
        g_text_point[0] += kCharacterAdvance * static_cast<double>(std::strlen(text));
    }
    return status;
}

namespace {

// The display list calls back through its own untyped form; the arguments are the ones handed at creation.
int DrawTreeCallback(void* tree, void* path, void* extra, void* record) {
    // The casts must match the types of the tree and path given to OzmDisplist2dCreate, since the
    // untyped form cannot check them.
    return OzmUtilElemtreePPrint(static_cast<OzmElement>(tree), static_cast<OzmElempath>(path), extra, record);
}

} // namespace

int OzmUtilElemtreeInGrWindow(OzmElement tree, OzmElempath path, void* extra, int* window) {
    constexpr char kCaller[] = "OzmUtilElemtreeInGrWindow";
    auto reported = [&](const char* call, int status) {
        tk_test_call_report(call, kCaller, status, status != 0);
        return status;
    };
    const char16_t kModel[] = u"feature_tree";
    OzmMdl model = nullptr;
    // Three ways to get the model, each tried after the one before it has failed: create it,
    // initialise one under that name, or retrieve it.
    if (reported("OzmSolidMdlnameCreate", OzmSolidMdlnameCreate(kModel, OZM_MDL_PART, &model)) != 0 &&
        reported("OzmMdlnameInit", OzmMdlnameInit(kModel, OZM_MDL_PART, &model)) != 0) {
        reported("OzmMdlnameRetrieve", OzmMdlnameRetrieve(kModel, OZM_MDL_PART, &model));
    }
    // Read before the new window is made current, so that the last window call can switch back to
    // it.
    int previous = -1;
    reported("OzmWindowCurrentGet", OzmWindowCurrentGet(&previous));
    int opened = -1;
    reported("OzmObjectwindowMdlnameCreate", OzmObjectwindowMdlnameCreate(kModel, OZM_MDL_PART, &opened));
    reported("OzmWindowCurrentSet", OzmWindowCurrentSet(opened));
    reported("OzmSolidDisplay", OzmSolidDisplay(model));
    OzmMatrix matrix = {};
    reported("OzmViewMatrixGet", OzmViewMatrixGet(model, nullptr, matrix));
    constexpr int kDisplist = 5;
    // Clears list 5 so its number can be used again for the new drawing. The status is logged and
    // has no other effect.
    reported("OzmDisplist2dDelete", OzmDisplist2dDelete(kDisplist));
    testlib::elemtree_text_point_reset();
    testlib::ElemtreePrintData record;
    record.mode = testlib::kElemtreeWindow;
    // The draw callback is the printer itself, with the tree, the path, the extra argument and the record.
    const OzmDisplistCallback draw = &DrawTreeCallback;
    const int created = reported("OzmDisplist2dCreate",
                                 OzmDisplist2dCreate(kDisplist, matrix, draw, tree, path, extra, &record));
    reported("OzmWindowRefresh", OzmWindowRefresh(opened));
    const int shown = reported("OzmDisplist2dDisplay", OzmDisplist2dDisplay(kDisplist, matrix));
    reported("OzmWindowCurrentSet", OzmWindowCurrentSet(previous));
    if (window) {
        *window = opened;
    }
    // A failure to create the list outranks one to display it. Failures in the window, model and
    // view calls are logged but do not reach the result.
    return created != 0 ? created : shown;
}

int OzmUtilElemtreeElemPrint(OzmElement, OzmElement element, OzmElempath path, void* record) {
    auto& data = *static_cast<testlib::ElemtreePrintData*>(record);
    testlib::ElementFacts facts;
    // The reads stop at the first one that fails, and nothing of the element is printed then.
    if (!reported_ok("OzmElementIdGet", OzmElementIdGet(element, &facts.id)) ||
        !flag_of(OzmElementIsCompound, element, "OzmElementIsCompound", facts.compound) ||
        !flag_of(OzmElementIsArray, element, "OzmElementIsArray", facts.array) ||
        !reported_ok("OzmElempathSizeGet", OzmElempathSizeGet(path, &facts.depth)) ||
        !flag_of(OzmElementIsMultival, element, "OzmElementIsMultival", facts.multivalued)) {
        return OZM_TK_BAD_INPUTS;
    }
    if (facts.compound) {
        OzmElement* children = nullptr;
        if (reported_ok("OzmElementChildrenGet", OzmElementChildrenGet(element, &children))) {
            facts.count = counted(children);
        }
    } else if (facts.array) {
        OzmElement* entries = nullptr;
        if (reported_ok("OzmElementArrayGet", OzmElementArrayGet(element, &entries))) {
            // Called here for its freeing; the number that counts comes from OzmElementArrayCount
            // below.
            counted(entries);
        }
        reported_ok("OzmElementArrayCount", OzmElementArrayCount(element, &facts.count));
    } else {
        facts.values = values_of(element, facts.multivalued);
    }
    const int status = testlib::elemtree_element_print(facts, data);
    // The flag is inverted because single values come from the typed getters, which leave a
    // selection to free, while multivalued ones come from value records.
    release(facts.values, !facts.multivalued);
    return status == OZM_TK_BAD_INPUTS ? status : OZM_TK_NO_ERROR;
}

// `continuation` is put before the 17 spaces from the second value on; null stands for an empty
// one. The element's name is not written here.
int OzmUtilElemValuePrint(OzmElement element, OzmBoolean multivalued, const char* continuation,
                          void* record) {
    auto& data = *static_cast<testlib::ElemtreePrintData*>(record);
    std::vector<testlib::ValueFacts> values = values_of(element, multivalued != 0);
    const bool printed = print_values(values, continuation ? continuation : "", data);
    release(values, multivalued == 0);
    return printed ? OZM_TK_NO_ERROR : OZM_TK_GENERAL_ERROR;
}

int OzmUtilValuePrint(OzmElement element, const char* lead, void* record) {
    auto& data = *static_cast<testlib::ElemtreePrintData*>(record);
    std::vector<testlib::ValueFacts> values(1);
    // Leaves before anything is printed. Nothing is lost by skipping release(), because
    // typed_value does not return an error once it holds a selection.
    if (const int status = typed_value(element, values[0])) {
        return status;
    }
    std::string text;
    const bool printed = value_text(values[0], lead ? lead : "", text);
    if (printed) {
        piece(data, text);
        line_end(data);
    }
    // Runs whether or not a line was printed, so the selection is given back on both results.
    release(values, true);
    return printed ? OZM_TK_NO_ERROR : OZM_TK_GENERAL_ERROR;
}

int OzmUtilValuePrintDeprecated(const OzmValueData* value, const char* lead, void* record) {
    auto& data = *static_cast<testlib::ElemtreePrintData*>(record);
    std::string text;
    // The null test comes first, since the conversion to ValueFacts reads the record. A selection
    // in the record is not freed here.
    if (value == nullptr || !value_text(testlib::ValueFacts(*value), lead ? lead : "", text)) {
        return OZM_TK_GENERAL_ERROR;
    }
    piece(data, text);
    line_end(data);
    return OZM_TK_NO_ERROR;
}
}
