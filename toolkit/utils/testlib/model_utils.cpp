#include "toolkit/utils/testlib/model_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collectors.h"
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
