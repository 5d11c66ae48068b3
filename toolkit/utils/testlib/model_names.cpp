#include "toolkit/utils/testlib/model_names.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <cstring>

namespace {

void lower_text(const char16_t* wide, char* out) {
    const std::string text = testlib::narrow(wide);
    std::memcpy(out, text.c_str(), text.size() + 1);
    OzmUtilStrToLower(out, out);
}

} // namespace

extern "C" {

char* OzmUtilModelnameGet(OzmMdl* model, char* name, char* extension) {
    const char* self = "OzmUtilModelnameGet";
    if (!model) {
        return nullptr;
    }
    if (!*model) {
        const int status = OzmMdlCurrentGet(model);
        // No current model is an answer, not a failure of the call.
        tk_test_call_report("OzmMdlCurrentGet", self, status, status != 0 && status != OZM_TK_E_NOT_FOUND);
        if (status != 0) {
            return nullptr;
        }
    }
    OzmFileName wide_name = {};
    OzmFileName wide_extension = {};
    int status = OzmMdlMdlnameGet(*model, wide_name);
    tk_test_call_report("OzmMdlMdlnameGet", self, status, status != 0);
    if (status != 0) {
        return nullptr;
    }
    status = OzmMdlExtensionGet(*model, wide_extension);
    tk_test_call_report("OzmMdlExtensionGet", self, status, status != 0);
    if (status != 0) {
        return nullptr;
    }
    if (name) {
        lower_text(wide_name, name);
    }
    if (extension) {
        lower_text(wide_extension, extension);
    }
    return name;
}

char* OzmTestQcrName(OzmMdl* model, const char* suffix, char* buffer) {
    char name[TK_MODEL_NAME_BYTES] = {};
    if (!model) {
        std::strcpy(name, "nomodel");
    } else if (!OzmUtilModelnameGet(model, name, nullptr)) {
        std::strcpy(name, "noname");
    }
    std::strcpy(buffer, name);
    std::strcat(buffer, suffix);
    return buffer;
}
}
