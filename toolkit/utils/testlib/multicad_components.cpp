// The component side of the multi-CAD report: the feature visit over an assembly's components.
#include "toolkit/utils/testlib/multicad_info.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/key_names.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

namespace {

constexpr int kAssembly = 1;
constexpr int kComponentFeature = 1000;
constexpr int kTypeNameBytes = 64;

int visit_failed(int status) {
    return status != 0 && status != OZM_TK_E_NOT_FOUND;
}

} // namespace

extern "C" {

int OzmUtilMultiCADVisitAction(OzmModelitem* feature, int status, void* out) {
    const char* self = "OzmUtilMultiCADVisitAction";
    if (status != 0) {
        return 0;
    }
    FILE* file = static_cast<FILE*>(out);
    int file_type = 0;
    OzmFileName name = {};
    int result = OzmAsmcompMdlMdlnameGet(feature, &file_type, name);
    tk_test_call_report("OzmAsmcompMdlMdlnameGet", self, result, result != 0);
    char text[kTypeNameBytes] = {};
    OzmUtilMdlfileTypeStr(file_type, text);
    btk_fprintf(file, "    ++ Component name: %s \n", testlib::narrow(name).c_str());
    btk_fprintf(file, "    ++ Component type: %s \n", text);

    OzmMdl model = nullptr;
    result = OzmAsmcompMdlGet(feature, &model);
    // A component whose model the session has not loaded is an answer, not a failure.
    tk_test_call_report("OzmAsmcompMdlGet", self, result, visit_failed(result));
    if (result != 0) {
        return 0;
    }
    OzmUtilMultiCADFileInfoWrite(model, file);
    int type = 0;
    result = OzmMdlTypeGet(model, &type);
    tk_test_call_report("OzmMdlTypeGet", self, result, result != 0);
    if (result == 0 && type == kAssembly) {
        result = OzmSolidFeatVisit(model, OzmUtilMultiCADVisitAction, OzmUtilMultiCADFilterAction, out);
        tk_test_call_report("OzmSolidFeatVisit_VisitFeatsOfTHA", self, result, visit_failed(result));
    }
    return 0;
}

int OzmUtilMultiCADFilterAction(OzmModelitem* feature, void*) {
    int type = 0;
    const int status = OzmFeatureTypeGet(feature, &type);
    tk_test_call_report("OzmFeatureTypeGet", "OzmUtilMultiCADFilterAction", status, status != 0);
    return status == 0 && type == kComponentFeature ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

int OzmMultiCADFileInfo(OzmMdl model, FILE* out) {
    const char* self = "OzmMultiCADFileInfo";
    tk_test_call_report("OzmUtilMultiCADFileInfoWrite", self, OzmUtilMultiCADFileInfoWrite(model, out), 0);
    const int status = OzmSolidFeatVisit(model, OzmUtilMultiCADVisitAction, OzmUtilMultiCADFilterAction, out);
    tk_test_call_report("OzmSolidFeatVisit", self, status, visit_failed(status));
    return 0;
}
}
