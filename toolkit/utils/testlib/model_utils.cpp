#include "toolkit/utils/testlib/model_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/elemtree_utils.h"
#include "toolkit/utils/testlib/model_names.h"
#include "toolkit/utils/testlib/prompts.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <cstring>
#include <string>

namespace {

struct Extension {
    const char* extension;
    int type;
};

constexpr Extension kExtensions[] = {
    {"sec", 11}, {"prt", 2},  {"asm", 1},   {"drw", 4},   {"mfg", 37},
    {"lay", 19}, {"frm", 33}, {"rep", 105}, {"mrk", 116}, {"dgm", 121},
};

constexpr int kAssemblyType = 1;
constexpr int kDatumFeature = 923;
// The element path of a datum plane's constraints: {1, 410}, {2, i}, then {1, 412} the constraint's
// type or {1, 413} its reference; the first two constraints are searched.
constexpr int kConstraintCount = 2;
constexpr int kDatumPlaneConstraints = 410;
constexpr int kConstraintType = 412;
constexpr int kConstraintReference = 413;
constexpr size_t kExtensionChars = 3;

int report(const char* call, const char* caller, int status) {
    tk_test_call_report(call, caller, status, status != 0);
    return status;
}

} // namespace

extern "C" {

int OzmUtilExtToMdlType(const char* extension) {
    for (const Extension& row : kExtensions) {
        if (OzmUtilStrcmpNocase(row.extension, extension) == 0) {
            return row.type;
        }
    }
    return OZM_TK_BAD_INPUTS;
}

const char* OzmUtilMdlTypeToExt(int type) {
    for (const Extension& row : kExtensions) {
        if (row.type == type) {
            return row.extension;
        }
    }
    return "???";
}

int OzmUtilFileNameParse(char* file_name, char* name, int* type) {
    if (const char* last = std::strrchr(file_name, '/')) {
        std::memmove(file_name, last + 1, std::strlen(last + 1) + 1);
    }
    const char* dot = std::strchr(file_name, '.');
    if (!dot || dot == file_name || std::strlen(dot + 1) != kExtensionChars) {
        return OZM_TK_BAD_INPUTS;
    }
    const size_t length = static_cast<size_t>(dot - file_name);
    std::memcpy(name, file_name, length);
    name[length] = 0;
    *type = OzmUtilExtToMdlType(dot + 1);
    return *type;
}

int OzmUtilSelectedSurfaceGet(OzmSelection selection, OzmSurface* surface) {
    if (!surface) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem item{};
    if (report("OzmSelectionModelitemGet", "OzmUtilSelectedSurfaceGet",
               OzmSelectionModelitemGet(selection, &item)) != 0 ||
        item.type != OZM_TYPE_SURFACE) {
        return OZM_TK_GENERAL_ERROR;
    }
    return report("OzmGeomitemToSurface", "OzmUtilSelectedSurfaceGet",
                  OzmGeomitemToSurface(&item, surface)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmUtilSelectedCurveGet(OzmSelection selection, OzmCurve* curve) {
    if (!curve) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem item{};
    if (report("OzmSelectionModelitemGet", "OzmUtilSelectedCurveGet",
               OzmSelectionModelitemGet(selection, &item)) != 0 ||
        item.type != OZM_TYPE_CURVE) {
        return OZM_TK_GENERAL_ERROR;
    }
    return report("OzmGeomitemToCurve", "OzmUtilSelectedCurveGet", OzmGeomitemToCurve(&item, curve)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmUtilFileOpen(const char* filter, char* path) {
    const char* self = "OzmUtilFileOpen";
    OzmArray shortcut_paths = nullptr;
    OzmArray shortcut_names = nullptr;
    report("OzmArrayAlloc", self, OzmArrayAlloc(0, sizeof(char16_t*), 1, &shortcut_paths));
    report("OzmArrayAlloc", self, OzmArrayAlloc(0, sizeof(char16_t*), 1, &shortcut_names));
    OzmPath chosen = {};
    const int status = report("OzmFileMdlnameOpen", self,
                              OzmFileMdlnameOpen(u"", testlib::widen(filter).c_str(), u".", shortcut_paths,
                                                 shortcut_names, nullptr, chosen));
    OzmArrayFree(&shortcut_paths);
    OzmArrayFree(&shortcut_names);
    if (status == 0) {
        const std::string text = testlib::narrow(chosen);
        std::memcpy(path, text.c_str(), text.size() + 1);
    }
    return status;
}

int OzmUtilDatumPointSelectionsGet(OzmMdl solid, const OzmAsmcomppath* path, OzmArray* selections) {
    const char* self = "OzmUtilDatumPointSelectionsGet";
    OzmArray features = nullptr;
    const int status = OzmUtilCollectSolidFeatures(solid, OzmUtilDtmPointFeatFilterAction, &features);
    if (status != 0) {
        return status;
    }
    int feature_count = 0;
    OzmArraySizeGet(features, &feature_count);
    for (int f = 0; f < feature_count; ++f) {
        OzmArray points = nullptr;
        if (OzmUtilCollectFeatureGeomitems(&static_cast<OzmModelitem*>(features)[f], OZM_TYPE_POINT,
                                           &points) != 0) {
            continue;
        }
        int point_count = 0;
        OzmArraySizeGet(points, &point_count);
        for (int p = 0; p < point_count; ++p) {
            OzmSelection selection = nullptr;
            if (report("OzmSelectionAlloc", self,
                       OzmSelectionAlloc(path, &static_cast<OzmModelitem*>(points)[p], &selection)) == 0) {
                report("OzmArrayObjectAdd", self, OzmArrayObjectAdd(selections, -1, 1, &selection));
            }
        }
        OzmArrayFree(&points);
    }
    OzmArrayFree(&features);
    return OZM_TK_NO_ERROR;
}

int OzmUtilOriginalGeomSelection(OzmSelection selection, OzmSelection* out) {
    const char* self = "OzmUtilOriginalGeomSelection";
    OzmModelitem item{};
    if (report("OzmSelectionModelitemGet", self, OzmSelectionModelitemGet(selection, &item)) != 0 ||
        item.type != OZM_TYPE_SURFACE) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmModelitem feature{};
    OzmBoolean visible = 1;
    int type = 0;
    if (report("OzmGeomitemFeatureGet", self, OzmGeomitemFeatureGet(&item, &feature)) != 0 ||
        report("OzmFeatureVisibilityGet", self, OzmFeatureVisibilityGet(&feature, &visible)) != 0 ||
        visible || report("OzmFeatureTypeGet", self, OzmFeatureTypeGet(&feature, &type)) != 0 ||
        type != kDatumFeature) {
        return OZM_TK_E_NOT_FOUND;
    }
    for (int i = 0; i < kConstraintCount; ++i) {
        const OzmElempathItem constraint_type[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, kDatumPlaneConstraints},
                                                   {OZM_ELEM_PATH_ITEM_TYPE_INDEX, i},
                                                   {OZM_ELEM_PATH_ITEM_TYPE_ID, kConstraintType}};
        OzmUtilElemValue value{};
        if (OzmUtilFeatureElemValueGet(&feature, constraint_type, 3, &value) != 0 || value.v.i != 0) {
            continue;
        }
        const OzmElempathItem constraint_reference[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, kDatumPlaneConstraints},
                                                        {OZM_ELEM_PATH_ITEM_TYPE_INDEX, i},
                                                        {OZM_ELEM_PATH_ITEM_TYPE_ID, kConstraintReference}};
        OzmUtilElemValue reference{};
        if (OzmUtilFeatureElemValueGet(&feature, constraint_reference, 3, &reference) == 0 &&
            reference.type == OZM_VALUE_SELECTION &&
            report("OzmSelectionCopy", self, OzmSelectionCopy(reference.v.r, out)) == 0) {
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int OzmUtilAsmTravAction(OzmModelitem* component, int, void* data) {
    auto* record = static_cast<OzmUtilAsmTravRecord*>(data);
    OzmAsmcomppath& path = record->path;
    // A path names at most OZM_MAX_ASSEMBLY_LEVEL components; deeper ones cannot be reached.
    if (path.table_num >= OZM_MAX_ASSEMBLY_LEVEL) {
        return OZM_TK_NO_ERROR;
    }
    path.comp_id_table[path.table_num++] = component->id;
    if (path.table_num < OZM_MAX_ASSEMBLY_LEVEL) {
        path.comp_id_table[path.table_num] = -1;
    }
    OzmMdl model = nullptr;
    report("OzmAsmcompMdlGet", "OzmUtilAsmTravAction", OzmAsmcompMdlGet(component, &model));
    tk_test_call_report("callback", "OzmUtilAsmTravAction", record->callback(&path, record->data), 0);
    int type = 0;
    if (model && OzmMdlTypeGet(model, &type) == 0 && type == kAssemblyType) {
        OzmUtilAsmcompVisit(model, OzmUtilAsmTravAction, record);
    }
    path.comp_id_table[--path.table_num] = -1;
    return OZM_TK_NO_ERROR;
}

int OzmUtilAsmcompPathsCollect(OzmMdl assembly, OzmAsmcomppath* path, int depth, OzmArray* paths) {
    // A path holds at most OZM_MAX_ASSEMBLY_LEVEL ids; deeper components cannot be named.
    if (depth < 0 || depth >= OZM_MAX_ASSEMBLY_LEVEL) {
        return OZM_TK_NO_ERROR;
    }
    OzmArray components = nullptr;
    const int status = OzmUtilCollectAsmcomps(assembly, &components);
    if (status != 0) {
        return status;
    }
    int count = 0;
    OzmArraySizeGet(components, &count);
    for (int i = 0; i < count; ++i) {
        const OzmModelitem component = static_cast<OzmModelitem*>(components)[i];
        path->comp_id_table[depth] = component.id;
        if (depth + 1 < OZM_MAX_ASSEMBLY_LEVEL) {
            path->comp_id_table[depth + 1] = -1;
        }
        path->table_num = depth + 1;
        report("OzmArrayObjectAdd", "OzmUtilAsmcompPathsCollect", OzmArrayObjectAdd(paths, -1, 1, path));
        OzmMdl model = nullptr;
        int type = 0;
        if (report("OzmAsmcompMdlGet", "OzmUtilAsmcompPathsCollect", OzmAsmcompMdlGet(&component, &model)) ==
                0 &&
            report("OzmMdlTypeGet", "OzmUtilAsmcompPathsCollect", OzmMdlTypeGet(model, &type)) == 0 &&
            type == kAssemblyType) {
            OzmUtilAsmcompPathsCollect(model, path, depth + 1, paths);
        }
    }
    OzmArrayFree(&components);
    return OZM_TK_NO_ERROR;
}

int OzmUtilAsmTraverse(OzmMdl assembly, void* data, OzmUtilAsmTravRecord* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->data = data;
    report("OzmAsmcomppathInit", "OzmUtilAsmTraverse",
           OzmAsmcomppathInit(assembly, nullptr, 0, &record->path));
    return OzmUtilAsmcompVisit(assembly, OzmUtilAsmTravAction, record);
}

namespace {

// The count of a collected array: 0 with it stored, else -4 with the array freed.
int counted(OzmArray* array, int* count) {
    int size = 0;
    OzmArraySizeGet(*array, &size);
    if (size > 0) {
        *count = size;
        return OZM_TK_NO_ERROR;
    }
    OzmArrayFree(array);
    *array = nullptr;
    return OZM_TK_E_NOT_FOUND;
}

} // namespace

int OzmUtilCollectAsmcompPaths(OzmMdl assembly, OzmArray* paths, int* count) {
    if (paths == nullptr || count == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = report("OzmArrayAlloc", "OzmUtilCollectAsmcompPaths",
                              OzmArrayAlloc(0, sizeof(OzmAsmcomppath), 10, paths));
    if (status != 0) {
        return status;
    }
    OzmAsmcomppath path{};
    path.owner = assembly;
    OzmUtilAsmcompPathsCollect(assembly, &path, 0, paths);
    return counted(paths, count);
}

int OzmUtilCollectDatumPointSelections(OzmMdl model, OzmArray* selections, int* count) {
    const char* self = "OzmUtilCollectDatumPointSelections";
    if (selections == nullptr || count == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = report("OzmArrayAlloc", self, OzmArrayAlloc(0, sizeof(OzmSelection), 10, selections));
    if (status != 0) {
        return status;
    }
    OzmUtilDatumPointSelectionsGet(model, nullptr, selections);
    int type = 0;
    OzmArray paths = nullptr;
    int path_count = 0;
    if (report("OzmMdlTypeGet", self, OzmMdlTypeGet(model, &type)) == 0 && type == kAssemblyType &&
        OzmUtilCollectAsmcompPaths(model, &paths, &path_count) == 0) {
        for (int i = 0; i < path_count; ++i) {
            const OzmAsmcomppath* path = &static_cast<OzmAsmcomppath*>(paths)[i];
            OzmMdl component = nullptr;
            if (report("OzmAsmcomppathMdlGet", self, OzmAsmcomppathMdlGet(path, &component)) == 0) {
                OzmUtilDatumPointSelectionsGet(component, path, selections);
            }
        }
        OzmArrayFree(&paths);
    }
    return counted(selections, count);
}

int OzmUtilSelectionArrayFree(OzmArray* selections) {
    if (selections == nullptr || *selections == nullptr) {
        return OZM_TK_NO_ERROR;
    }
    int size = 0;
    OzmArraySizeGet(*selections, &size);
    for (int i = 0; i < size; ++i) {
        OzmSelectionFree(&static_cast<OzmSelection*>(*selections)[i]);
    }
    OzmArrayFree(selections);
    *selections = nullptr;
    return OZM_TK_NO_ERROR;
}

int OzmUtilSelectionChangeAsmcomppath(OzmSelection selection, OzmSelection* out,
                                      const OzmAsmcomppath* new_path) {
    const char* self = "OzmUtilSelectionChangeAsmcomppath";
    OzmAsmcomppath own{};
    OzmModelitem item{};
    if (report("OzmSelectionAsmcomppathGet", self, OzmSelectionAsmcomppathGet(selection, &own)) != 0 ||
        own.table_num >= new_path->table_num ||
        report("OzmSelectionModelitemGet", self, OzmSelectionModelitemGet(selection, &item)) != 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    const int n = own.table_num;
    const OzmMdl wanted = n > 0 ? own.owner : item.owner;
    for (int i = 0; i < new_path->table_num - n; ++i) {
        OzmAsmcomppath partial{};
        OzmMdl model = nullptr;
        if (report("OzmAsmcomppathInit", self,
                   OzmAsmcomppathInit(new_path->owner, new_path->comp_id_table, i + 1, &partial)) != 0 ||
            report("OzmAsmcomppathMdlGet", self, OzmAsmcomppathMdlGet(&partial, &model)) != 0 ||
            model != wanted) {
            continue;
        }
        OzmAsmcomppath result = partial;
        for (int k = 0; k < n; ++k) {
            result.comp_id_table[i + 1 + k] = own.comp_id_table[k];
        }
        result.table_num = i + 1 + n;
        if (result.table_num < OZM_MAX_ASSEMBLY_LEVEL) {
            result.comp_id_table[result.table_num] = -1;
        }
        const int status = report("OzmSelectionAlloc", self, OzmSelectionAlloc(&result, &item, out));
        return status == 0 ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
    }
    return OZM_TK_E_NOT_FOUND;
}

FILE* OzmUtilMdlFileOpen(OzmMdl* model, const char* suffix, char* file_name, const char* mode) {
    char name[TK_MODEL_NAME_BYTES] = {};
    if (!OzmUtilModelnameGet(model, name, nullptr)) {
        return nullptr;
    }
    std::strcpy(file_name, name);
    std::strcat(file_name, suffix);
    FILE* file = tk_test_marked_open(file_name, mode);
    if (!file) {
        const std::string message = std::string("Could not open the file '") + file_name + "'";
        OzmUtilMsgPrint("gen", "USER %0s", const_cast<char*>(message.c_str()), nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    return file;
}
}
