#include "toolkit/utils/testlib/collection_tests.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/elemtree_utils.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <string>
#include <vector>

namespace {

// The geometry-item visit's type for items of every type.
enum { kAnyItemType = -1 };

FILE* collection_output = nullptr;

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

struct TypeName {
    const char* name;
    int key;
};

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

// Shows the prompt and reads exactly one pick of the filter's kind.
int select_one(const char* test, const char16_t* prompt, const char* filter, OzmSelection* pick) {
    reported("OzmMessageDisplay()", test, OzmMessageDisplay(u"gen_msg.txt", "TEST %0s", prompt));
    OzmSelection* picks = nullptr;
    int count = 0;
    const int status = reported("OzmSelect()", test, OzmSelect(filter, 1, nullptr, nullptr, &picks, &count));
    if (status != 0 || count != 1) {
        return OZM_TK_GENERAL_ERROR;
    }
    *pick = picks[0];
    return OZM_TK_NO_ERROR;
}

// The model item of the one feature picked.
int select_feature(const char* test, OzmModelitem* feature) {
    OzmSelection pick = nullptr;
    if (select_one(test, u"Select the feature", "feature", &pick) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    reported("OzmSelectionModelitemGet()", test, OzmSelectionModelitemGet(pick, feature));
    return OZM_TK_NO_ERROR;
}

// Shows the prompt and reads a name of at most 32 characters.
int read_name(const char* test, const char16_t* prompt, char16_t (&name)[33]) {
    reported("OzmMessageDisplay()", test, OzmMessageDisplay(u"gen_msg.txt", "TEST %0s", prompt));
    return reported("OzmMessageStringRead()", test, OzmMessageStringRead(32, name)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

// "<found><name>\n" with the item's name, else the line for an item not found.
int write_found(const char* test, int status, const OzmModelitem& item, const char* found,
                const char* missing) {
    if (status != 0) {
        write(missing);
        return status;
    }
    OzmName name = {};
    status = reported("OzmModelitemNameGet()", test, OzmModelitemNameGet(&item, name));
    write(found + testlib::narrow(name) + "\n");
    return status;
}

// The count line, then the name of each model item of the array, which is freed.
int write_names(const char* test, OzmArray* items, const char* count_line, bool report_each) {
    int size = 0;
    int status = reported("OzmArraySizeGet()", test, OzmArraySizeGet(*items, &size));
    write(count_line + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const OzmModelitem item = static_cast<OzmModelitem*>(*items)[i];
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

} // namespace

extern "C" {

FILE* tk_collection_output_open() {
    collection_output = tk_test_marked_open("visitcollect.dat", "a");
    return output();
}

void tk_collection_output_close() {
    if (collection_output) {
        btk_fclose(collection_output);
        collection_output = nullptr;
    }
}

int OzmTestCollectSolidCsys(void* model, int) {
    const char* self = "OzmTestCollectSolidCsys()";
    write("\n# Solid CSYS\n");
    OzmArray csys = nullptr;
    int status = OzmUtilCollectSolidCsys(*static_cast<OzmMdl*>(model), &csys);
    if (status == OZM_TK_E_NOT_FOUND) {
        // A model without coordinate systems still gets its count.
        write("Number of solid csys:\t0\n");
        return status;
    }
    if (status != 0) {
        return status;
    }
    return write_names(self, &csys, "Number of solid csys:\t", true);
}

int OzmTestCollectSolidAxis(void* model, int) {
    const char* self = "OzmTestCollectSolidAxis()";
    write("\n# Solid axis\n");
    OzmArray axes = nullptr;
    const int status = OzmUtilCollectSolidAxis(*static_cast<OzmMdl*>(model), &axes);
    if (status != 0) {
        return status;
    }
    return write_names(self, &axes, "Number of solid axis:\t", false);
}

int OzmTestFeatureArrayPrint(OzmArray features, FILE* file) {
    int size = 0;
    reported("OzmArraySizeGet()", "OzmTestFeatureArrayPrint()", OzmArraySizeGet(features, &size));
    btk_fputs(("Number of features:\t" + std::to_string(size) + "\n").c_str(), file);
    for (int i = 0; i < size; ++i) {
        const OzmModelitem& feature = static_cast<OzmModelitem*>(features)[i];
        int type = 0;
        int status = 0;
        reported("OzmFeatureTypeGet()", "OzmTestFeatureArrayPrint()", OzmFeatureTypeGet(&feature, &type));
        reported("OzmFeatureStatusGet()", "OzmTestFeatureArrayPrint()",
                 OzmFeatureStatusGet(&feature, &status));
        btk_fputs(("Id " + std::to_string(feature.id) + ",\ttype " + std::to_string(type) +
                   ",\tstatus: " + type_name(feature_statuses, status) + "\n")
                      .c_str(),
                  file);
    }
    return 0;
}

int OzmTestCollectSolidFeatures(void* model, int) {
    const char* self = "OzmTestCollectSolidFeatures()";
    write("\n# Solid features\n");
    const OzmMdl solid = *static_cast<OzmMdl*>(model);
    int type = 0;
    int status = reported("OzmMdlTypeGet()", self, OzmMdlTypeGet(solid, &type));
    std::vector<OzmFeatureFilterAction> filters = {
        [](OzmModelitem*, void*) { return OzmUtilDefaultFilter(); }, OzmUtilFeatvisFilterAction};
    if (status == 0 && type == OZM_MDL_ASSEMBLY) {
        filters.push_back(OzmUtilAsmcompFilterAction);
    }
    for (const OzmFeatureFilterAction filter : filters) {
        OzmArray features = nullptr;
        if (OzmUtilCollectSolidFeatures(solid, filter, &features) != 0) {
            continue;
        }
        OzmTestFeatureArrayPrint(features, output());
        status = reported("OzmArrayFree()", self, OzmArrayFree(&features));
    }
    return status;
}

int OzmTestCollectElemtreeElements(void*, int) {
    const char* self = "OzmTestCollectElemtreeElements()";
    write("\n# Elements\n");
    OzmModelitem feature{};
    if (select_feature(self, &feature) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmElement tree = nullptr;
    int status =
        reported("OzmFeatureElemtreeExtract()", self, OzmFeatureElemtreeExtract(&feature, nullptr, 0, &tree));
    if (status != 0) {
        return status;
    }
    OzmArray elements = nullptr;
    status = OzmUtilCollectElemtreeElements(tree, nullptr, &elements);
    if (status == 0) {
        int size = 0;
        status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(elements, &size));
        write("Number of elements:\t" + std::to_string(size) + "\n");
        for (int i = 0; i < size; ++i) {
            const OzmElement element = static_cast<testlib::ElemtreeElementRecord*>(elements)[i].element;
            int id = 0;
            status = reported("OzmElementIdGet()", self, OzmElementIdGet(element, &id));
            write("ID: " + std::to_string(id) + "\t- " + OzmUtilValueToString(element) + "\n");
        }
        status =
            reported("OzmUtilElemtreeElementArrayFree()", self, OzmUtilElemtreeElementArrayFree(&elements));
    }
    reported("OzmElementFree()", self, OzmElementFree(&tree));
    return status;
}

int OzmTestFindByName(void* model, int) {
    const char* self = "OzmTestFindByName()";
    write("\n# Features by name\n");
    if (!model) {
        return OZM_TK_GENERAL_ERROR;
    }
    char16_t name[33] = {};
    if (read_name(self, u"Enter feature name", name) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem feature{};
    int status = reported("OzmUtilFindFeatvisByName()", self,
                          OzmUtilFindFeatvisByName(*static_cast<OzmMdl*>(model), name, &feature));
    write_found(self, status, feature, "Visible feature found:\t", "Feature is not found\n");
    if (select_feature(self, &feature) != 0 || read_name(self, u"Enter edge name", name) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem edge{};
    status = reported("OzmUtilFindGeomitemByName()", self,
                      OzmUtilFindGeomitemByName(&feature, OZM_TYPE_EDGE, name, &edge));
    return write_found(self, status, edge, "Edge found:\t", "Edge is not found\n");
}

int OzmTestCollectFeatureGeomitems(void*, int) {
    const char* self = "OzmTestCollectFeatureGeomitems()";
    write("\n# Feature geomitems\n");
    OzmModelitem feature{};
    if (select_feature(self, &feature) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray items = nullptr;
    int status = OzmUtilCollectFeatureGeomitems(&feature, kAnyItemType, &items);
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(items, &size));
    write("Number of geomitems:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const OzmModelitem& item = static_cast<OzmModelitem*>(items)[i];
        OzmName name = {};
        status = reported("OzmModelitemNameGet()", self, OzmModelitemNameGet(&item, name));
        OzmGeomitemdata* data = nullptr;
        int type = 0;
        status = reported("OzmGeomitemdataGet()", self, OzmGeomitemdataGet(&item, &data));
        if (status == 0) {
            type = data->obj_type;
            status = reported("OzmGeomitemdataFree()", self, OzmGeomitemdataFree(&data));
        }
        write(testlib::narrow(name) + "\t" + type_name(geomitem_types, type) + "\n");
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&items));
}

int OzmTestCollection(OzmMdl* model) {
    const char* self = "OzmTestCollection()";
    tk_collection_output_open();
    int menu_id = 0;
    if (reported("OzmMenuFileRegister()", self,
                 OzmMenuFileRegister("COLLECTION", "collection.mnu", &menu_id)) != 0) {
        tk_collection_output_close();
        return OZM_TK_GENERAL_ERROR;
    }
    const struct {
        const char* button;
        OzmMenubuttonAction action;
    } tests[] = {
        {"Solid Csys", OzmTestCollectSolidCsys},
        {"Solid Axis", OzmTestCollectSolidAxis},
        {"Solid Surfaces", OzmTestCollectSolidSurfaces},
        {"Solid Features", OzmTestCollectSolidFeatures},
        {"Feature Geomitems", OzmTestCollectFeatureGeomitems},
        {"Elements", OzmTestCollectElemtreeElements},
        {"Find By Name", OzmTestFindByName},
        {"Dimensions", OzmTestCollectDimensions},
    };
    for (const auto& test : tests) {
        reported("OzmMenubuttonActionSet()", self,
                 OzmMenubuttonActionSet("COLLECTION", test.button, test.action, model, 0));
    }
    const auto close = [](void*, int) { return OzmMenuDelete(); };
    for (const char* button : {"Done Collect", "COLLECTION"}) {
        reported("OzmMenubuttonActionSet()", self,
                 OzmMenubuttonActionSet("COLLECTION", button, close, nullptr, 0));
    }
    reported("OzmMenuCreate()", self, OzmMenuCreate(0, "COLLECTION", &menu_id));
    int status = 0;
    reported("OzmMenuProcess()", self, OzmMenuProcess("COLLECTION", &status));
    tk_collection_output_close();
    return 0;
}

int OzmTestCollectDimensions(void* model, int) {
    const char* self = "OzmTestCollectDimensions()";
    write("\n# Dimensions\n");
    if (!model) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray dimensions = nullptr;
    if (OzmUtilCollectDimensions(*static_cast<OzmMdl*>(model), 0, &dimensions) != 0) {
        // The collector leaves its array allocated when it finds none.
        if (dimensions) {
            OzmArrayFree(&dimensions);
        }
        return 0;
    }
    int size = 0;
    reported("OzmArraySizeGet()", self, OzmArraySizeGet(dimensions, &size));
    write("Number of dimensions:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const OzmDimension& dimension = static_cast<OzmDimension*>(dimensions)[i];
        OzmName symbol = {};
        int type = 0;
        double value = 0;
        reported("OzmDimensionSymbolGet()", self, OzmDimensionSymbolGet(&dimension, symbol));
        reported("OzmDimensionTypeGet()", self, OzmDimensionTypeGet(&dimension, &type));
        reported("OzmDimensionValueGet()", self, OzmDimensionValueGet(&dimension, &value));
        char line[128];
        std::snprintf(line, sizeof line, "Dim %10s %20s %8.2f\n", testlib::narrow(symbol).c_str(),
                      type_name(dimension_types, type), value);
        write(line);
    }
    reported("OzmArrayFree()", self, OzmArrayFree(&dimensions));
    return 0;
}

int OzmTestCollectSolidSurfaces(void* model, int) {
    const char* self = "OzmTestCollectSolidSurfaces()";
    write("\n# Solid surfaces\n");
    OzmArray surfaces = nullptr;
    int status = OzmUtilCollectSolidSurfaces(*static_cast<OzmMdl*>(model), &surfaces);
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(surfaces, &size));
    write("Number of solid surfaces:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const OzmSurface surface = static_cast<OzmSurface*>(surfaces)[i];
        int id = 0;
        if (reported("OzmSurfaceIdGet()", self, OzmSurfaceIdGet(surface, &id)) != 0) {
            id = -1;
        }
        int type = 0;
        status = reported("OzmSurfaceTypeGet()", self, OzmSurfaceTypeGet(surface, &type));
        write("ID " + std::to_string(id) + ":\t" + type_name(surface_types, type) + "\n");
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&surfaces));
}
}
