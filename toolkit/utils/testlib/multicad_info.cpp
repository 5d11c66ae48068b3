#include "toolkit/utils/testlib/multicad_info.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/key_names.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <string>

namespace {

// Numbers the copy names for the life of the process.
int copy_counter = 1;
constexpr int kKeyNameBytes = 64;

int report(const char* call, int status) {
    tk_test_call_report(call, "OzmUtilMultiCADFileInfoWrite", status, status != 0);
    return status;
}

} // namespace

extern "C" {

int OzmUtilMultiCADFileInfoWrite(OzmMdl model, FILE* out) {
    OzmFileName name = {};
    report("OzmMdlMdlnameGet", OzmMdlMdlnameGet(model, name));
    const std::string model_name = testlib::narrow(name);
    btk_fprintf(out, "      ++ Model name: %s \n", model_name.c_str());

    int type = 0;
    char text[kKeyNameBytes] = {};
    report("OzmMdlTypeGet", OzmMdlTypeGet(model, &type));
    OzmUtilObjtypeStr(type, text);
    btk_fprintf(out, "      ++ Model Type: %s \n", text);

    OzmPath folder = {};
    report("OzmMdlDirectoryPathGet", OzmMdlDirectoryPathGet(model, folder));
    btk_fprintf(out, "      ++ Model path: %s \n", testlib::narrow(folder).c_str());

    OzmFileName extension = {};
    report("OzmMdlExtensionGet", OzmMdlExtensionGet(model, extension));
    btk_fprintf(out, "      ++ Model extention: %s \n", testlib::narrow(extension).c_str());

    int file_type = 0;
    report("OzmMdlFiletypeGet", OzmMdlFiletypeGet(model, &file_type));
    OzmUtilMdlfileTypeStr(file_type, text);
    btk_fprintf(out, "      ++ Model File Type: %s \n", text);

    const std::u16string copy_name =
        testlib::widen(("new_name" + std::to_string(copy_counter++) + model_name).c_str());
    const int status = OzmMdlnameCopy(model, copy_name.c_str());
    // A file type the host cannot copy is what the test looks for, not a failure.
    tk_test_call_report("OzmMdlnameCopy", "OzmUtilMultiCADFileInfoWrite", status,
                        status != 0 && status != OZM_TK_UNSUPPORTED);
    if (status == OZM_TK_UNSUPPORTED) {
        btk_fprintf(out, "      ++ OzmMdlnameCopy is not supported for this file \n");
    }
    btk_fprintf(out, "\n");
    return 0;
}
}
