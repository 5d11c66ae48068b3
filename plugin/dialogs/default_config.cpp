// The built-in default configuration in its three sets (0 standard, 1 LNV,
// 2 KRT): options, hole types, table formats and thread names.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/cfg_main.h"
#include "toolkit/api/ozm_types.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string comment_line() {
    return "!" + btk::u16::narrow(g_Options.VersionTexts[5].View()) + " " +
           btk::u16::narrow(g_Options.VersionTexts[6].View()) + " - " +
           btk::u16::narrow(g_Options.VersionTexts[2].View());
}

int write_lines(const char16_t* path, const Lines& lines) {
    std::FILE* file = std::fopen(btk::u16::narrow(btk::u16::view(path)).c_str(), "w");
    if (!file) {
        return OZM_TK_CANT_OPEN;
    }
    for (const std::string& l : lines) {
        std::fputs(l.c_str(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
    return 0;
}

struct Element {
    const char* kind;
    std::vector<const char*> names; // six, or fewer padded with "-"
    const char* colour;             // null without colour line
};

struct HoleType {
    const char* name;
    const char* kind;
    const char* first_id;
    std::vector<Element> elements;
    const char* nc1;
    const char* nc2;
    const char* user_format;
};

const std::vector<HoleType>& standard_types() {
    static const std::vector<HoleType> types = {
        {"T_Cy",
         "THRU",
         "0",
         {{"CYLINDER", {"D", "D_Tu", "D_To", "T", "-", "-"}, "255.255.128"}},
         "T_Cy <D>",
         "X<X>;Y<Y>",
         "<D> | X<X>;Y<Y>"},
        {"T_CyCy",
         "THRU",
         "1",
         {{"CYLINDER", {"D_CB", "-", "-", "T_CB", "T_CB_Tu", "T_CB_To"}, "128.255.128"},
          {"CYLINDER", {"D", "D_Tu", "D_To", "T", "-", "-"}, "128.255.128"}},
         "T_CyCy <D_CB>/<D> <T_CB>/<T>",
         "X<X>;Y<Y>",
         "<D_CB>/<D> <T_CB>/<T> | X<X>;Y<Y>"},
        {"T_CoCy",
         "THRU",
         "1",
         {{"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, "255.128.128"},
          {"CYLINDER", {"D", "D_Tu", "D_To", "T", "-", "-"}, "255.128.128"}},
         "T_CoCy <D> <T_CS>/<T>",
         "X<X>;Y<Y>",
         "<D> <T_CS>/<T> | X<X>;Y<Y>"},
        {"T_CyCoCy",
         "THRU",
         "2",
         {{"CYLINDER", {"D_CB", "-", "-", "T_CB", "T_CB_Tu", "T_CB_To"}, "128.255.255"},
          {"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, "128.255.255"},
          {"CYLINDER", {"D", "D_Tu", "D_To", "T", "-", "-"}, "128.255.255"}},
         "T_CyCoCy <D_CB>/<D> <T_CB>/<T>",
         "X<X>;Y<Y>",
         "<D_CB>/<D> <T_CB>/<T> | X<X>;Y<Y>"},
        {"B_CyCo",
         "BLIND",
         "0",
         {{"CYLINDER", {"D", "D_Tu", "D_To", "T", "T_Tu", "T_To"}, "0.128.255"},
          {"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, "0.128.255"}},
         "B_CyCo <D> <T>",
         "X<X>;Y<Y>",
         "<D> <T> | X<X>;Y<Y>"},
        {"B_CyCyCo",
         "BLIND",
         "1",
         {{"CYLINDER", {"D_CB", "-", "-", "T_CB", "T_CB_Tu", "T_CB_To"}, "255.128.192"},
          {"CYLINDER", {"D", "D_To", "D_Tu", "T", "T_Tu", "T_To"}, "255.128.192"},
          {"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, "255.128.192"}},
         "B_CyCyCo <D_CB>/<D> <T_CB>/<T>",
         "X<X>;Y<Y>",
         "<D_CB>/<D> <T_CB>/<T> | X<X>;Y<Y>"},
        {"T_CyTh",
         "THRU",
         "1",
         {{"CYLINDER", {"D", "-", "-", "T", "-", "-"}, "255.255.0"},
          {"THREAD", {"G", "-", "-", "TG", "-", "-"}, "255.255.0"}},
         "T_CyTh <G>",
         "X<X>;Y<Y>",
         "<G> | X<X>;Y<Y>"},
        {"T_CoCyTh",
         "THRU",
         "2",
         {{"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, "0.128.64"},
          {"CYLINDER", {"D", "-", "-", "T", "-", "-"}, "0.128.64"},
          {"THREAD", {"G", "-", "-", "TG", "-", "-"}, "0.128.64"}},
         "T_CoCyTh <G>",
         "X<X>;Y<Y>",
         "<G> | X<X>;Y<Y>"},
        {"B_CyThCo",
         "BLIND",
         "1",
         {{"CYLINDER", {"D", "-", "-", "T", "-", "-"}, "0.128.192"},
          {"THREAD", {"G", "-", "-", "TG", "-", "-"}, "0.128.192"},
          {"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, nullptr}},
         "B_CyThCo <G> <T>/<TG>",
         "X<X>;Y<Y>",
         "<G> <T>/<TG> | X<X>;Y<Y>"},
        {"B_CoCyThCo",
         "BLIND",
         "1",
         {{"CONE", {"W_CS", "-", "-", "T_CS", "-", "-"}, "255.128.64"},
          {"CYLINDER", {"D", "-", "-", "T", "-", "-"}, "255.128.64"},
          {"THREAD", {"G", "-", "-", "TG", "-", "-"}, "255.128.64"},
          {"CONE", {"W_CS2", "-", "-", "T_CS2", "-", "-"}, "255.128.64"}},
         "B_CoCyThCo <G> <T>/<TG>",
         "X<X>;Y<Y>",
         "<G> <T>/<TG> | X<X>;Y<Y>"},
    };
    return types;
}

// The KRT set spaces its separators: "- " for a missing name, " / " and "; " in the texts.
std::string krt_text(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '/') {
            out += " / ";
        } else if (c == ';') {
            out += "; ";
        } else {
            out += c;
        }
    }
    return out;
}

void add_type(Lines& out, const HoleType& t, bool krt) {
    out.insert(out.end(), {"START_DEF", t.name, "TYPE", t.kind, "FIRST_ID", t.first_id});
    for (const Element& e : t.elements) {
        out.push_back(e.kind);
        for (const char* n : e.names) {
            out.push_back(krt && std::string(n) == "-" ? "- " : n);
        }
        if (e.colour) {
            out.push_back(e.colour);
        }
    }
    auto text = [krt](const char* s) { return krt ? krt_text(s) : std::string(s); };
    out.insert(out.end(),
               {"NC_INFO", text(t.nc1), text(t.nc2), "", "USERFORMAT", text(t.user_format), "END_DEF"});
}

void add_krt_udf_type(Lines& out, const char* name) {
    out.insert(out.end(), {"START_DEF",  name,     "TYPE",       std::string("UDF#") + name,
                           "FIRST_ID",   "- 1",    "NC_INFO",    "",
                           "",           "",       "USERFORMAT", "",
                           "DIRECTIONS", "0 ? ",   "0 - X",      "0 + X",
                           "0 - Y",      "0 + Y",  "1 - Z",      "1 + Z",
                           "PARAMETER",  "END_DEF"});
}

struct LnvType {
    const char* name;
    const char* kind;
    const char* elements; // "CYLINDER D/T,CONE A" and so on
};

const std::vector<LnvType>& lnv_types() {
    static const std::vector<LnvType> types = {
        {"cool_cb", "BLIND", "CYLINDER D_CB/T_CB,CYLINDER D/T,CONE A"},
        {"cool_baffle_round_cb", "BLIND", "CYLINDER D_CB/T_CB,CYLINDER D/T,TORUS R"},
        {"cool_slot", "BLIND", "CYLINDER D/T"},
        {"cool_oring_draft", "BLIND", "CYLINDER D/T,CONE A2,TORUS R,CONE A"},
        {"cool_oring_cb_draft", "BLIND", "CONE A2,TORUS R,CYLINDER D/T,CONE A"},
        {"cool_single", "BLIND", "CYLINDER D/T,CONE A"},
        {"cool_single_dbl_cb", "BLIND", "CYLINDER D_CB/T_CB,CYLINDER D_CB2/T_CB2,CYLINDER D/T,CONE A"},
        {"cool_single_round", "BLIND", "CYLINDER D/T,TORUS R"},
        {"cool_thread_double", "BLIND",
         "CYLINDER D_CORE/T_CORE,THREAD D_T/T_T,CYLINDER D2/T2,CYLINDER D/T,CONE A"},
        {"cool_thread_double_cb", "BLIND",
         "CYLINDER D_CB/T_CB,CYLINDER D_CORE/T_CORE,THREAD D_T/T_T,CYLINDER D2/T2,CYLINDER D/T,CONE A"},
        {"cool_thread_round", "BLIND", "CYLINDER D_CORE/T_CORE,THREAD D_T/T_T,CYLINDER D/T,TORUS R"},
        {"cool_thread_single", "BLIND", "CYLINDER D_CORE/T_CORE,THREAD D_T/T_T,CYLINDER D/T,CONE A"},
        {"cool_thread_single_cb", "BLIND",
         "CYLINDER D_CB/T_CB,CYLINDER D_CORE/T_CORE,THREAD D_T/T_T,CYLINDER D/T,CONE A"},
        {"cool_thread_single_cb_chamfer", "BLIND",
         "CONE A2,CYLINDER D_CB/T_CB,CONE A3,CYLINDER D_CORE/T_CORE,THREAD D_T/T_T,CYLINDER D/T,CONE A"},
        {"pin_blind_hole", "BLIND", "CYLINDER D/T,CONE A"},
        {"pin_cb", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T"},
        {"pin_straight_hole", "THRU", "CYLINDER D/T"},
        {"pin_thread_bore", "BLIND", "CYLINDER D/T,THREAD D_T/T_T,CONE A"},
        {"pin_thread_cb", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T,THREAD D_T/T_T"},
        {"pin_thru_thread", "THRU", "CYLINDER D_CB/T_CB,THREAD D_T/T_T"},
        {"ejp_cb", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T"},
        {"ejp_cb_angle", "THRU", "CYLINDER D_CB/T_CB,CONE A,CYLINDER D/T"},
        {"ejp_cb_corepin", "THRU", "CYLINDER D_CB/T_CB,CONE A2,CYLINDER D2/T2,CONE A,CYLINDER D/T"},
        {"ejp_cb_conic_bore", "THRU", "CONE A,CYLINDER D/T"},
        {"ejp_straight_hole", "THRU", "CYLINDER D/T"},
        {"ejp_square_slot", "THRU", "CYLINDER D/T,CONE A"},
        {"ejp_square_slot_cone", "THRU", "CYLINDER D_CB/T_CB,CONE A2,CYLINDER D/T,CONE A"},
        {"ejp_cb_fix1", "UDF#EJP_CB_FIX", ""},
        {"ejp_cb_fix2", "UDF#EJP_ROTFIX2", ""},
        {"ejp_cb_fix3", "UDF#EJP_ROTFIX3", ""},
        {"ejp_cb_fix1_core", "UDF#EJP_ROTFIX1_CORE", ""},
        {"ejp_cb_fix2_core", "UDF#EJP_ROTFIX2_CORE", ""},
        {"ejp_cb_fix3_core", "UDF#EJP_ROTFIX3_CORE", ""},
        {"guide_straight_hole", "THRU", "CYLINDER D/T"},
        {"guide_blind_hole", "BLIND", "CYLINDER D/T,CONE A"},
        {"guide_cb", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T"},
        {"guide_cb_blind_hole", "BLIND", "CYLINDER D_CB/T_CB,CYLINDER D/T,CONE A"},
        {"guide_circlip_one_plate", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T,CYLINDER D2/T2"},
        {"guide_thread_bore", "BLIND", "CYLINDER D/T,THREAD D_T/T_T,CONE A"},
        {"equipment_straight_hole", "THRU", "CYLINDER D/T"},
        {"equipment_cb", "THRU", "CYLINDER D_CB/T_CB,CONE A,CYLINDER D/T"},
        {"equipment_blind", "BLIND", "CYLINDER D/T,CONE A"},
        {"equipment_thread_bore", "BLIND", "CYLINDER D/T,THREAD D_T/T_T,CONE A"},
        {"equipment_slot", "BLIND", "CYLINDER D/T"},
        {"screw_straight_hole", "THRU", "CYLINDER D/T"},
        {"screw_cb", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T"},
        {"screw_thread_cb", "THRU", "CYLINDER D_CB/T_CB,CYLINDER D/T,THREAD D_T/T_T"},
        {"screw_cb_thread_blind", "BLIND", "CYLINDER D_CB/T_CB,CYLINDER D/T,THREAD D_T/T_T,CONE A"},
        {"screw_conic_bore", "THRU", "CONE A,CYLINDER D/T"},
        {"screw_conic_thread_bore", "BLIND", "CONE A2,CYLINDER D/T,THREAD D_T/T_T,CONE A"},
        {"screw_thread_bore", "BLIND", "CYLINDER D/T,THREAD D_T/T_T,CONE A"},
    };
    return types;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

std::string lnv_group_parameter(const std::string& name) {
    static const std::pair<const char*, const char*> groups[] = {
        {"cool_", "KRZ_COOLING"}, {"pin_", "KRZ_DOWEL_PIN"},       {"ejp_", "KRZ_EJECTOR"},
        {"guide_", "KRZ_GUIDE"},  {"equipment_", "KRZ_EQUIPMENT"}, {"screw_", "KRZ_SCREW"},
    };
    for (const auto& [prefix, parameter] : groups) {
        if (name.rfind(prefix, 0) == 0) {
            return parameter;
        }
    }
    return std::string();
}

void add_lnv_type(Lines& out, const LnvType& t) {
    std::string name = t.name;
    bool udf = std::string(t.kind).rfind("UDF#", 0) == 0;
    bool coloured = name == "pin_straight_hole" || name.rfind("guide_", 0) == 0 ||
                    name.rfind("equipment_", 0) == 0 || name.rfind("screw_", 0) == 0;
    out.insert(out.end(), {"START_DEF", name, "TYPE", t.kind, "FIRST_ID", udf ? "-1" : "0"});
    for (const std::string& element : split(t.elements, ',')) {
        std::size_t blank = element.find(' ');
        out.push_back(element.substr(0, blank));
        std::vector<std::string> names = split(element.substr(blank + 1), '/');
        out.insert(out.end(), {names[0], "-", "-", names.size() > 1 ? names[1] : "-", "-", "-"});
        if (coloured) {
            out.push_back("157.0.0");
        }
    }
    out.insert(out.end(), {"NC_INFO", "", "", "", "USERFORMAT", ""});
    if (udf) {
        out.insert(out.end(), {"UDF_DIAMETER", "D"});
    }
    out.insert(out.end(), {"PARAMETER", lnv_group_parameter(name), "END_DEF"});
}

struct Column {
    const char* name;
    const char* width;
    const char* format;
    const char* sort;
    const char* justification;
};

constexpr Column kColumns[16] = {
    {"NR", "4", "<NR>", "0", "1"},
    {"TYPE", "15", "<TYPE>", "4", "1"},
    {"X", "8", "<X;3>", "3", "2"},
    {"Y", "8", "<Y;3>", "2", "2"},
    {"D", "8", "<D;3>", "1", "0"},
    {"T", "8", "<T;3>", "0", "0"},
    {"D_CB", "8", "<D_CB;3>", "0", "0"},
    {"T_CB", "8", "<T_CB;3>", "0", "0"},
    {"G", "8", "<G;3>", "0", "0"},
    {"X_ANG", "8", "<X_ANG;1>", "0", "0"},
    {"Y_ANG", "8", "<Y_ANG;1>", "0", "0"},
    {"Z_ANG", "8", "<Z_ANG;1>", "0", "0"},
    {"X_ORIENT", "8", "<X_ANG_UDF;1>", "0", "0"},
    {"Y_ORIENT", "8", "<Y_ANG_UDF;1>", "0", "0"},
    {"Z_ORIENT", "8", "<Z_ANG_UDF;1>", "0", "0"},
    {"TG", "8", "<TG;3>", "0", "0"},
};

constexpr const char* kStandardTableTypes[16] = {
    "T_CyCy", "T_CoCy",   "T_CyCoCy", "B_CyCo",   "T_CyTh", "T_CoCyTh", "B_CyThCo", "B_CoCyThCo",
    "T_Cy",   "B_CyCyCo", "T_CyTh",   "B_CyThCo", "T_CyTh", "T_CoCyTh", "B_CyThCo", "B_CoCyThCo",
};

constexpr const char* kThreadNames[28] = {
    "A1/2 5.67",  "G1/8 9.73",     "G1/4 13.2",     "G3/8 16.7",    "G1/2 21",      "G3/4 26.5",
    "G1 33.3",    "G1-1/4 41.9",   "G1-1/2 47.8",   "G1/8 9.7",     "G3/4 26.4",    "G1 33.2",
    "NG50 90.15", "NG63 120.15",   "NG40 75.00015", "NG32 60.15",   "NG32 60.0015", "NG25 45.00015",
    "NG25 45.15", "NG16 32.00015", "NG10 30.001",   "NG10 28.0001", "NG06 6.9",     "NPT1/16 7.9",
    "NG08 8.15",  "NG15 15.00015", "NG20 20.15",    "NG30 30.01",
};

} // namespace

int CDlg_Cfg_Main_OzmUi::WriteDefaultOptions(const char16_t* path) {
    Lines lines{comment_line()};
    if (g_Options.iDefaultSet == 1) {
        lines.insert(lines.end(),
                     {"CONE_VALUE1_FORMAT\t", "CONE_VALUE2_FORMAT\t", "DIR_DEFAULT\t2", "TVQ_DEBUG_INFO\tNO",
                      "MIN_HALF_ANGLE\t3.14", "CONSIDER_PARAMETERS_FROM_PARENT\t2", "UDF_RECOGNITION\tALL",
                      "CSYS_AUTOSELECT_NAME\tKRZ_CSYS", "SELECT_MAIN_TAB\tYES"});
    } else {
        lines.push_back("");
    }
    return write_lines(path, lines);
}

int CDlg_Cfg_Main_OzmUi::WriteDefaultTypes(const char16_t* path) {
    Lines lines{"X90"};
    int set = g_Options.iDefaultSet;
    if (set == 1) {
        for (const LnvType& t : lnv_types()) {
            add_lnv_type(lines, t);
        }
    } else {
        bool krt = set == 2;
        const auto& types = standard_types();
        add_type(lines, types[0], krt);
        if (krt) {
            for (const char* udf : {"WC", "B10", "TB10", "DRILL"}) {
                add_krt_udf_type(lines, udf);
            }
        }
        for (std::size_t i = 1; i < types.size(); ++i) {
            add_type(lines, types[i], krt);
        }
    }
    lines.push_back(comment_line());
    return write_lines(path, lines);
}

int CDlg_Cfg_Main_OzmUi::WriteDefaultTables(const char16_t* path) {
    int set = g_Options.iDefaultSet;
    bool krt = set == 2;
    Lines names;
    if (set == 1) {
        for (const LnvType& t : lnv_types()) {
            names.push_back(t.name);
        }
    } else {
        names.assign(std::begin(kStandardTableTypes), std::end(kStandardTableTypes));
        if (krt) {
            names.insert(names.end(), {"DRILL", "WC", "TB10", "B10"});
        }
    }
    Lines lines{"X90", krt ? "Std - Format" : "Std-Format", std::to_string(names.size())};
    lines.insert(lines.end(), names.begin(), names.end());
    for (const Column& c : kColumns) {
        std::string format = c.format;
        std::size_t semicolon = format.find(';');
        if (krt && semicolon != std::string::npos) {
            format.insert(semicolon + 1, " ");
        }
        lines.insert(lines.end(), {c.name, c.width, format, c.sort, c.justification, ""});
    }
    lines.push_back(comment_line());
    return write_lines(path, lines);
}

int CDlg_Cfg_Main_OzmUi::WriteDefaultThreadNames(const char16_t* path) {
    return write_lines(path, Lines(std::begin(kThreadNames), std::end(kThreadNames)));
}
