#include "toolkit/utils/testlib/elemtree_print.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include "toolkit/api/ozm_calls.h"

#include <algorithm>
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

constexpr int kMoreFollowDepths = 20;

const char* name_of(int id) {
    for (const ElementName& row : kElementNames) {
        if (row.id == id) {
            return row.name;
        }
    }
    return nullptr;
}

std::string formatted(const char* format, const char* prefix, long long number) {
    char line[512];
    std::snprintf(line, sizeof line, format, prefix, number);
    return line;
}

// The value's line text after `lead`; false for a type without a line.
bool value_text(const OzmValueData& value, const std::string& lead, std::string& text) {
    switch (value.type) {
    case 1:
        text = formatted("%sVALUE (INT)       = %lld", lead.c_str(), value.v.i);
        return true;
    case 2: {
        char line[512];
        std::snprintf(line, sizeof line, "%sVALUE (DOUBLE)    = %f", lead.c_str(), value.v.d);
        text = line;
        return true;
    }
    case 5:
        text = lead + "VALUE (WSTRING)   = " + testlib::narrow(value.v.w);
        return true;
    case 6:
        text = lead + (value.v.r != nullptr ? "VALUE (SELECTION)   id = 0" : "VALUE (SELECTION) = ");
        return true;
    default:
        return false;
    }
}

void put(FILE* file, const std::string& text) {
    btk_fputs(text.c_str(), file);
}

// The graphics window's text point; its third coordinate is the line step.
double g_text_point[3] = {0.0, 800.0, 35.0};
constexpr double kCharacterAdvance = 2 * 15 * 0.75;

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

} // namespace

extern "C" {

int OzmUtilElemIdToName(int id, char* name) {
    const char* found = name_of(id);
    std::strcpy(name, found ? found : "not exist");
    return found ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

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
    if (depth < 0 || depth >= kElemtreeDepths) {
        return OZM_TK_BAD_INPUTS;
    }
    if (depth > 0) {
        --data.counters[depth - 1];
    }
    if ((element.compound || element.array) && element.count > 0) {
        data.counters[depth] = element.count;
    }
    std::string prefix;
    if (depth > 0) {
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
    piece(data, name ? prefix + name + "  " : formatted("%sElem Id: %3lld  ", prefix.c_str(), element.id));
    if (element.compound) {
        piece(data, " (COMPOUND) ");
    }
    if (element.array) {
        piece(data, " (ARRAY) ");
    }
    if (element.compound || element.array || element.values.empty()) {
        line_end(data);
        return OZM_TK_NO_ERROR;
    }
    // Continuation lines keep the tree's bars but not the element's own branch.
    std::string continuation = prefix;
    const size_t blank_from = more_follow && continuation.size() >= 3 ? continuation.size() - 3 : 0;
    continuation.replace(blank_from, std::string::npos, continuation.size() - blank_from, ' ');
    for (size_t i = 0; i < element.values.size(); ++i) {
        std::string text;
        const std::string lead = i == 0 ? std::string() : continuation + std::string(17, ' ');
        if (!value_text(element.values[i], lead, text)) {
            put(data.file, "\n");
            btk_fputs(formatted("Element id %s%lld is bad valued \n", "", element.id).c_str(), btk_stderr());
            return OZM_TK_NO_ERROR;
        }
        piece(data, text);
        line_end(data);
    }
    return OZM_TK_NO_ERROR;
}

} // namespace testlib

namespace {

constexpr char kElemtreeFile[] = "elemtree.inf";
const char* const kElemPrinter = "OzmUtilElemtreeElemPrint";

bool reported_ok(const char* call, int status) {
    tk_test_call_report(call, kElemPrinter, status, status != 0);
    return status == 0;
}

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
    OzmArray array = elements;
    OzmArrayFree(&array);
    return count;
}

// The values of a leaf; a value that cannot be read stands as type 0, which makes the line bad valued.
std::vector<OzmValueData> values_of(OzmElement element, bool multivalued) {
    std::vector<OzmValueData> values;
    if (!multivalued) {
        OzmValue value = nullptr;
        OzmValueData data{};
        if (OzmElementValueGet(element, &value) != 0 || OzmValueDataGet(value, &data) != 0) {
            data.type = 0;
        }
        values.push_back(data);
        return values;
    }
    OzmValue* handles = nullptr;
    if (!reported_ok("OzmElementValuesGet", OzmElementValuesGet(element, &handles))) {
        return values;
    }
    int count = 0;
    OzmArraySizeGet(handles, &count);
    for (int i = 0; i < count; ++i) {
        OzmValueData data{};
        if (OzmValueDataGet(handles[i], &data) != 0) {
            data.type = 0;
        }
        values.push_back(data);
    }
    OzmArray array = handles;
    OzmArrayFree(&array);
    return values;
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
    std::fill(std::begin(data.counters), std::end(data.counters), 0);
    const int status = OzmElemtreeElementVisit(tree, path, nullptr, OzmUtilElemtreeElemPrint, &data);
    tk_test_call_report("OzmElemtreeElementVisit", "OzmUtilElemtreePPrint", status, status != 0);
    btk_fclose(file);
    data.file = nullptr;
    if (data.mode == testlib::kElemtreeFile) {
        const std::u16string name = testlib::widen(kElemtreeFile);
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
    if (same_line == 1) {
        g_text_point[0] += kCharacterAdvance * static_cast<double>(std::strlen(text));
    }
    return status;
}

int OzmUtilElemtreeInGrWindow(OzmElement tree, OzmElempath path, void* extra, int* window) {
    constexpr char kCaller[] = "OzmUtilElemtreeInGrWindow";
    auto reported = [&](const char* call, int status) {
        tk_test_call_report(call, kCaller, status, status != 0);
        return status;
    };
    const char16_t kModel[] = u"feature_tree";
    OzmMdl model = nullptr;
    if (reported("OzmSolidMdlnameCreate", OzmSolidMdlnameCreate(kModel, OZM_MDL_PART, &model)) != 0 &&
        reported("OzmMdlnameInit", OzmMdlnameInit(kModel, OZM_MDL_PART, &model)) != 0) {
        reported("OzmMdlnameRetrieve", OzmMdlnameRetrieve(kModel, OZM_MDL_PART, &model));
    }
    int previous = -1;
    reported("OzmWindowCurrentGet", OzmWindowCurrentGet(&previous));
    int opened = -1;
    reported("OzmObjectwindowMdlnameCreate", OzmObjectwindowMdlnameCreate(kModel, OZM_MDL_PART, &opened));
    reported("OzmWindowCurrentSet", OzmWindowCurrentSet(opened));
    reported("OzmSolidDisplay", OzmSolidDisplay(model));
    OzmMatrix matrix = {};
    reported("OzmViewMatrixGet", OzmViewMatrixGet(model, nullptr, matrix));
    constexpr int kDisplist = 5;
    reported("OzmDisplist2dDelete", OzmDisplist2dDelete(kDisplist));
    testlib::elemtree_text_point_reset();
    testlib::ElemtreePrintData record;
    record.mode = testlib::kElemtreeWindow;
    // The draw callback is the printer itself, with the tree, the path, the extra argument and the record.
    auto* draw = reinterpret_cast<OzmDisplistCallback>(&OzmUtilElemtreePPrint);
    const int created = reported("OzmDisplist2dCreate",
                                 OzmDisplist2dCreate(kDisplist, matrix, draw, tree, path, extra, &record));
    reported("OzmWindowRefresh", OzmWindowRefresh(opened));
    const int shown = reported("OzmDisplist2dDisplay", OzmDisplist2dDisplay(kDisplist, matrix));
    reported("OzmWindowCurrentSet", OzmWindowCurrentSet(previous));
    if (window) {
        *window = opened;
    }
    return created != 0 ? created : shown;
}

int OzmUtilElemtreeElemPrint(OzmElement, OzmElement element, OzmElempath path, void* record) {
    auto& data = *static_cast<testlib::ElemtreePrintData*>(record);
    testlib::ElementFacts facts;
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
            counted(entries);
        }
        reported_ok("OzmElementArrayCount", OzmElementArrayCount(element, &facts.count));
    } else {
        facts.values = values_of(element, facts.multivalued);
    }
    const int status = testlib::elemtree_element_print(facts, data);
    return status == OZM_TK_BAD_INPUTS ? status : OZM_TK_NO_ERROR;
}
}
