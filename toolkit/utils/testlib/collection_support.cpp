#include "toolkit/utils/testlib/detail/collection_support.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

namespace testlib::collection {

namespace {

FILE* collection_output = nullptr;

} // namespace

FILE* output() {
    return collection_output ? collection_output : btk_stderr();
}

void write(const std::string& text) {
    btk_fputs(text.c_str(), output());
}

int reported(const char* call, const char* test, int status) {
    tk_test_call_report(call, test, status, status != 0);
    return status;
}

const TypeName feature_statuses[] = {
    {"OZM_FEAT_INVALID", -1},
    {"OZM_FEAT_ACTIVE", 0},
    {"OZM_FEAT_INACTIVE", 1},
    {"OZM_FEAT_FAMTAB_SUPPRESSED", 2},
    {"OZM_FEAT_SIMP_REP_SUPPRESSED", 3},
    {"OZM_FEAT_PROG_SUPPRESSED", 4},
    {"OZM_FEAT_SUPPRESSED", 5},
    {"OZM_FEAT_UNREGENERATED", 6},
    {nullptr, 0},
};

const TypeName geomitem_types[] = {
    {"OZM_TYPE_UNUSED", -1},
    {"OZM_ASSEMBLY", 1},
    {"OZM_PART", 2},
    {"OZM_FEATURE", 3},
    {"OZM_DRAWING", 4},
    {"OZM_SURFACE", 5},
    {"OZM_EDGE", 6},
    {"OZM_3DSECTION", 7},
    {"OZM_DIMENSION", 8},
    {"OZM_2DSECTION", 11},
    {"OZM_LAYOUT", 19},
    {"OZM_AXIS", 21},
    {"OZM_CSYS", 25},
    {"OZM_REF_DIMENSION", 28},
    {"OZM_GTOL", 32},
    {"OZM_DWGFORM", 33},
    {"OZM_SUB_ASSEMBLY", 34},
    {"OZM_MFG", 37},
    {"OZM_QUILT", 57},
    {"OZM_CURVE", 62},
    {"OZM_POINT", 66},
    {"OZM_NOTE", 68},
    {"OZM_IPAR_NOTE", 69},
    {"OZM_EDGE_START", 71},
    {"OZM_EDGE_END", 72},
    {"OZM_CRV_START", 74},
    {"OZM_CRV_END", 75},
    {"OZM_SYMBOL_INSTANCE", 76},
    {"OZM_DRAFT_ENTITY", 77},
    {"OZM_REPORT", 105},
    {"OZM_MARKUP", 116},
    {"OZM_SKETCH_ENTITY", 133},
    {"OZM_COMP_CRV", 180},
    {"OZM_PARAMETER", 240},
    {"OZM_DIAGRAM_WIRE", 308},
    {"OZM_SIMP_REP", 309},
    {"OZM_EXTOBJ", 385},
    {"OZM_CONTOUR", 1000},
    {"OZM_GROUP", 1001},
    {"OZM_FAMILY_TABLE", 1003},
    {nullptr, 0},
};

const TypeName dimension_types[] = {
    {"OZM_DIM_LIN", 9}, {"OZM_DIM_RAD", 3}, {"OZM_DIM_DIA", 4}, {"OZM_DIM_ANG", 21}, {nullptr, 0},
};

const TypeName surface_types[] = {
    {"OZM_SRF_NONE", -3},    {"OZM_SRF_PLANE", 34},   {"OZM_SRF_CYL", 36},    {"OZM_SRF_CONE", 37},
    {"OZM_SRF_TORUS", 38},   {"OZM_SRF_COONS", 39},   {"OZM_SRF_SPL", 40},    {"OZM_SRF_FIL", 41},
    {"OZM_SRF_RUL", 42},     {"OZM_SRF_REV", 43},     {"OZM_SRF_TABCYL", 44}, {"OZM_SRF_B_SPL", 45},
    {"OZM_SRF_FOREIGN", 46}, {"OZM_SRF_CYL_SPL", 48}, {nullptr, 0},
};

const TypeName edge_types[] = {
    {"OZM_ENT_NONE", -1},
    {"OZM_ENT_POINT", 1},
    {"OZM_ENT_LINE", 2},
    {"OZM_ENT_ARC", 3},
    {"OZM_ENT_TXT", 6},
    {"OZM_ENT_ARROW", 8},
    {"OZM_ENT_CIRCLE", 10},
    {"OZM_ENT_SPLINE", 12},
    {"OZM_ENT_B_SPLINE", 19},
    {"OZM_ENT_ELLIPSE", 30},
    {"OZM_ENT_POLYGON", 40},
    {"OZM_ENT_CMP_CRV", 41},
    {nullptr, 0},
};

const TypeName tool_types[] = {
    {"OZM_TOOL_NONE", 0},
    {"OZM_TOOL_DRILL", 1},
    {"OZM_TOOL_TURN", 2},
    {"OZM_TOOL_SAW", 4},
    {"OZM_TOOL_MILL", 8},
    {"OZM_TOOL_GROOVE", 16},
    {"OZM_TOOL_NIBBLE", 32},
    {"OZM_TOOL_PUNCH", 64},
    {"OZM_TOOL_AUXILIARY", 128},
    {"OZM_TOOL_FORM", 256},
    {"OZM_TOOL_PUNPNT", 512},
    {"OZM_TOOL_AREA_NIB", 1024},
    {"OZM_TOOL_MFG_REFINE", 2048},
    {"OZM_TOOL_BORE", 16384},
    {"OZM_TOOL_TAP", 32768},
    {"OZM_TOOL_CSINK", 65536},
    {"OZM_TOOL_REAM", 131072},
    {"OZM_TOOL_CENTER_DRL", 262144},
    {"OZM_TOOL_TURN_GRV", 524288},
    {"OZM_TOOL_MILL_THREAD", 1048576},
    {"OZM_TOOL_TURN_THREAD", 2097152},
    {"OZM_TOOL_SHEAR", 4194304},
    {"OZM_TOOL_SIDE_MILL", 8388608},
    {"OZM_TOOL_CMM_FIXED", 16777216},
    {"OZM_TOOL_CMM_ROTATED", 33554432},
    {"OZM_TOOL_BACK", 134217728},
    {nullptr, 0},
};

int select_picks(const char* test, const char16_t* prompt, const char* filter, int max_count,
                 OzmSelection** picks, int* count) {
    reported("OzmMessageDisplay()", test, OzmMessageDisplay(u"gen_msg.txt", "TEST %0s", prompt));
    *count = 0;
    return reported("OzmSelect()", test, OzmSelect(filter, max_count, nullptr, nullptr, picks, count));
}

int select_one(const char* test, const char16_t* prompt, const char* filter, OzmSelection* pick) {
    OzmSelection* picks = nullptr;
    int count = 0;
    if (select_picks(test, prompt, filter, 1, &picks, &count) != 0 || count != 1) {
        return OZM_TK_GENERAL_ERROR;
    }
    *pick = picks[0];
    return OZM_TK_NO_ERROR;
}

int write_names(const char* test, OzmArray* items, const char* count_line, bool report_each,
                int visited_type) {
    int size = 0;
    int status = reported("OzmArraySizeGet()", test, OzmArraySizeGet(*items, &size));
    write(count_line + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        OzmModelitem item = static_cast<OzmModelitem*>(*items)[i];
        const char* conversion = nullptr;
        if (visited_type == OZM_TYPE_CSYS) {
            const OzmCsys csys = item;
            status = OzmCsysToGeomitem(csys.owner, csys, &item);
            conversion = "OzmCsysToGeomitem()";
        } else if (visited_type == OZM_TYPE_AXIS) {
            const OzmAxis axis = item;
            status = OzmAxisToGeomitem(axis.owner, axis, &item);
            conversion = "OzmAxisToGeomitem()";
        } else if (visited_type == OZM_TYPE_QUILT) {
            const OzmQuilt quilt = item;
            status = OzmQuiltToGeomitem(quilt.owner, quilt, &item);
            conversion = "OzmQuiltToGeomitem()";
        }
        if (conversion && report_each) {
            reported(conversion, test, status);
        }
        OzmName name = {};
        status = OzmModelitemNameGet(&item, name);
        if (report_each) {
            reported("OzmModelitemNameGet()", test, status);
        }
        write(testlib::narrow(name) + "\n");
    }
    return reported("OzmArrayFree()", test, OzmArrayFree(items));
}

const char* type_name(const TypeName* table, int key) {
    for (; table->name; ++table) {
        if (table->key == key) {
            return table->name;
        }
    }
    return "unknown";
}

} // namespace testlib::collection

extern "C" {

FILE* tk_collection_output_open() {
    testlib::collection::collection_output = tk_test_marked_open("visitcollect.dat", "a");
    return testlib::collection::output();
}

void tk_collection_output_close() {
    if (testlib::collection::collection_output) {
        btk_fclose(testlib::collection::collection_output);
        testlib::collection::collection_output = nullptr;
    }
}
}
