#include "modelfile/codec/ugc_types.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "coretools/dbg_err.h"
#include "pfa/obj_type.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>

namespace {

using ugc_text::listed;

struct TypeRow {
    const char* word;
    int32_t file_type;
    int32_t object_type;
};

constexpr TypeRow type_rows[] = {
    {"PART", 1, 2},
    {"ASSEMBLY", 2, 1},
    {"ASSEMBLY", 2, 316},
    {"ASSEMBLY", 2, 315},
    {"SECTION", 3, 16},
    {"SECTION", 3, 11},
    {"SECTION", 3, 7},
    {"DRAWING", 4, 4},
    {"DRAWING", 4, 319},
    {"LAYOUT", 5, 19},
    {"PROJECT", 6, 20},
    {"NEUTRAL", 7, 198},
    {"GROUP", 8, 27},
    {"DWGFORM", 9, 33},
    {"MFG_ASSEM", 10, 37},
    {"USER_SYMBOL", 11, -2},
    {"TOOL", 13, 47},
    {"MACHINE", 14, 48},
    {"LINESTYLE", 15, -2},
    {"XHATCH_STYLE", 18, 99},
    {"TOKEN", 16, -2},
    {"GRAPH_REPORT", 19, 105},
    {"LIGHT", 20, -2},
    {"MARKUP", 22, 116},
    {"DIAGRAM", 23, 121},
    {"DRAFT", 24, 122},
    {"CADAM_DWG", 25, -2},
    {"INTERCH_DOMAIN", 26, 124},
    {"RAYREP", 27, -2},
    {"DRAW_TABLE", 28, 128},
    {"DRFT_TABLE", 28, 162},
    {"ECR", 30, -2},
    {"WORK_FLOW", 31, -2},
    {"SUB", 32, -2},
    {"PROJ_SCHEDULE", 33, -2},
    {"RELEASEFORM", 34, -2},
    {"FEM_POST_PROC", 36, -2},
    {"PDGS_PART", 37, -2},
    {"SAVE_WIN", 38, -2},
    {"INTEGR_PROJ", 39, 303},
    {"BACKUP_LOG", 42, -2},
    {"SAVE_SEARCH", 45, -2},
    {"SINFO", 46, -2},
    {"MVC_DEFINITION", 47, -2},
    {"CMPGRP_DEF", 54, -2},
    {"MFG_TOOL_PATH", 49, 374},
    {"INST_PART", 50, 10017},
    {"INST_ASSEMBLY", 51, 10016},
    {"SIMPL_REP_ACCEL", 52, 309},
    {"TBAR_CONF", 55, -2},
    {"PICTURE", 56, 129},
    {"MEKVORA_TABLE", 0, 415},
    {"FEM_NEUTRAL", 0, 414},
    {"JAR_FILE", 0, 10020},
    {"DESKTOP", 0, 627},
    {"GREVIK", 0, 833},
    {"DESKTOP_DESIGN", 0, 843},
    {"GREVIK_APPLICATION_FILE", 0, 844},
    {"GREVIK_APPLICATION_FILE", 0, 845},
    {"TEXT", 0, 146},
    {"BR_CONF", 57, -2},
    {"FEM_MESH_PART", 58, 12910},
    {"FEM_MESH_ASSEM", 59, 12911},
    {"FEM_MESH_RESULTS", 60, 12912},
    {"GREVIK_APPLICATION_FILE", 0, 874},
    {"GREVIK_APPLICATION_FILE", 0, 875},
    {"GREVIK_APPLICATION_FILE", 0, 876},
    {"RENDER_SCENEDATA", 61, 721},
    {"EXT_NEUTRAL_DATA", 62, -2},
    {"GRV_STORED_DATA", 63, -2},
    {"PSE_DATA", 64, -2},
    {"TRY_OUT_SESSION_DATA", 65, 60084},
    {"MFGPTM_MATREM_DATA", 66, 74213},
    {"RIBBON", 67, -2},
    {"PRINT3D_CONF", 69, -2},
};

struct SubclassWord {
    const char* word;
    int32_t index;
};

constexpr SubclassWord subclass_words[] = {
    {"BULK", 1},
    {"INTRCH", 2},
    {"SUBST_INTCHG", 3},
    {"FUNC_INTCHG", 4},
    {"REGEN_BACKUP", 5},
    {"REG_MFG", 6},
    {"SMT_MFG", 7},
    {"HARNESS_MFG", 8},
    {"MOLD", 9},
    {"CAST", 10},
    {"DIEFACE", 11},
    {"CMM", 12},
    {"CAV", 13},
    {"PROCESS", 14},
    {"SCAN_SET", 15},
    {"ASSEM_MFG", 16},
    {"PART_MFG", 17},
    {"SKEL_MODEL", 18},
    {"NC_MODEL", 19},
    {"MOLD_TOP_ASM", 20},
    {"EXT_SIMP_REP", 21},
    {"SHEETMETAL", 22},
    {"FIGURE", 23},
    {"WELDMENT", 24},
    {"MANIKIN", 25},
    {"MANIKIN_SEGMENT", 26},
    {"CONFIGURE_ASM", 27},
    {"CE_MODEL", 28},
    {"HARNESS_PART", 29},
    {"CONFIGURATION_MODULE", 30},
    {"CONFIGURATION_ASSEMBLY", 31},
    {"ECAD_ASM", 32},
    {"ECAD_BOARD_PART", 33},
    {"TRAY_ASSEMBLY", 34},
    {"INSTRUMENTED_ASSEMBLY", 35},
    {"TOP_MANIKIN", 25},
    {"SUB_MANIKIN", 26},
    {"OPTION_SET_MDL", 30},
    {"CNF_FACTORY", 31},
};

constexpr int32_t full_toc_types[] = {1,  2,  3,  4,  5,  8,  9,  10, 11, 13, 14, 18, 19, 22, 23, 24, 26, 28,
                                      47, 49, 50, 51, 52, 54, 56, 58, 59, 60, 61, 62, 64, 65, 66, 67, 69};

bool in_range(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

} // namespace

int32_t obj_type_verify_ugc_types(int32_t (*code_of)(int32_t type)) {
    if (code_of == nullptr) {
        return 0;
    }
    int32_t differing = 0;
    for (const obj_type_row& row : obj_type_table) {
        const int32_t code = code_of(row.type);
        if (code != row.store_type) {
            dbg_err_crash("obj_type_verify_ugc_types", "ugc type %d != %d for type %d", code, row.store_type,
                          row.type);
            ++differing;
        }
    }
    return differing;
}

int32_t ugc_type_to_obj_type(int32_t file_type) {
    for (const TypeRow& row : type_rows) {
        if (row.file_type == file_type) {
            return row.object_type;
        }
    }
    return -1;
}

const char* ugc_type_to_name(int32_t file_type) {
    for (const TypeRow& row : type_rows) {
        if (row.file_type == file_type) {
            return row.word;
        }
    }
    return nullptr;
}

int32_t ugc_obj_type_to_type(int32_t object_type) {
    for (const TypeRow& row : type_rows) {
        if (row.object_type == object_type) {
            return row.file_type;
        }
    }
    return 0;
}

int32_t ugc_type_from_name(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    for (const TypeRow& row : type_rows) {
        if (std::strcmp(row.word, text) == 0) {
            return row.file_type;
        }
    }
    for (const TypeRow& row : type_rows) {
        if (std::strncmp(row.word, text, std::strlen(row.word)) == 0) {
            return row.file_type;
        }
    }
    return 0;
}

int32_t ugc_max_type() {
    static const int32_t largest = [] {
        // The registry check runs once, with the first question for the table's extent.
        (void)obj_type_verify_ugc_types(ugc_obj_type_to_type); // each difference is reported
        int32_t most = 0;
        for (const TypeRow& row : type_rows) {
            most = std::max(most, row.file_type);
        }
        return most;
    }();
    return largest;
}

int32_t ugc_subclass_from_word(const char* word) {
    if (word == nullptr || *word == '\0') {
        return -1;
    }
    for (const SubclassWord& row : subclass_words) {
        if (std::strcmp(row.word, word) == 0) {
            return row.index;
        }
    }
    return -1;
}

int ugc_subclass_allowed(int32_t object_type, int32_t subclass) {
    if (subclass == -2) {
        return 1;
    }
    const int32_t type = object_type == 10017 ? 2 : object_type == 10016 ? 1 : object_type;
    if (subclass == 5 || (subclass == 15 && type == 2) || (subclass == 18 && type == 1)) {
        return 1;
    }
    switch (type) {
    case 1:
        return listed({2, 3, 4, 19, 20, 21, 23, 25, 26, 27, 28, 30, 31, 32, 34, 35, -3}, subclass) ||
               in_range(subclass, 6, 17);
    case 2:
        return listed({1, 18, 22, 26, 28, 29, 33, -3}, subclass);
    case 10030:
        return subclass == 18;
    case 37:
        return in_range(subclass, 6, 12) || listed({16, 17, 34}, subclass);
    case 881:
        return subclass == 22;
    case 882:
        return subclass == 24;
    case 10031:
        return subclass == 1;
    default:
        return 0;
    }
}

int32_t find_sub_class_from_combo(const char* text) {
    const char* slash = text == nullptr ? nullptr : std::strchr(text, '/');
    if (slash == nullptr) {
        return -1;
    }
    const int32_t subclass = ugc_subclass_from_word(slash + 1);
    if (subclass == -1) {
        dbg_err_crash("find_sub_class_from_combo", "unknown subclass %s", text);
        return -1;
    }
    char word[64] = {};
    std::memcpy(word, text, std::min<size_t>(slash - text, sizeof word - 1));
    const int32_t object_type = ugc_type_to_obj_type(ugc_type_from_name(word));
    if (object_type != -1 && object_type != -2 && ugc_subclass_allowed(object_type, subclass)) {
        return subclass;
    }
    dbg_info_msg("find_sub_class_from_combo", "mismatched subclass %s", text);
    return -1;
}

int ugc_type_has_full_toc(int32_t file_type) {
    return std::find(std::begin(full_toc_types), std::end(full_toc_types), file_type) !=
           std::end(full_toc_types);
}
