#include "toolkit/utils/testlib/collection_tests.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/detail/collection_support.h"
#include "toolkit/utils/testlib/elemtree_utils.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <string>
#include <vector>

namespace {

using namespace testlib::collection;

// The geometry-item visit's type for items of every type.
enum { kAnyItemType = -1 };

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

} // namespace

extern "C" {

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
    return write_names(self, &csys, "Number of solid csys:\t", true, OZM_TYPE_CSYS);
}

int OzmTestCollectSolidAxis(void* model, int) {
    const char* self = "OzmTestCollectSolidAxis()";
    write("\n# Solid axis\n");
    OzmArray axes = nullptr;
    const int status = OzmUtilCollectSolidAxis(*static_cast<OzmMdl*>(model), &axes);
    if (status != 0) {
        return status;
    }
    return write_names(self, &axes, "Number of solid axis:\t", false, OZM_TYPE_AXIS);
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
        {"Animation", OzmTestCollectAnimation},
        {"Solid Csys", OzmTestCollectSolidCsys},
        {"Solid Axis", OzmTestCollectSolidAxis},
        {"Solid Quilts", OzmTestCollectSolidQuilts},
        {"Solid Surfaces", OzmTestCollectSolidSurfaces},
        {"Simp Reps", OzmTestCollectSolidSimpreps},
        {"Solid Features", OzmTestCollectSolidFeatures},
        {"Model Notes", OzmTestCollectModelNotes},
        {"Mfg Tools", OzmTestCollectMfgTools},
        {"Feature Geomitems", OzmTestCollectFeatureGeomitems},
        {"Elements", OzmTestCollectElemtreeElements},
        {"Curve Comps", OzmTestCollectCurveComponents},
        {"Contours", OzmTestCollectContours},
        {"Extobj", OzmTestCollectExtobj},
        {"Find By Name", OzmTestFindByName},
        {"Axis By Plane", OzmTestCollectSolidAxisByPlane},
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
