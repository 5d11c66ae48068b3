// The session's start-up calls: encoding, run mode, versions, resource path, configuration
// options and the application's id.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

int OzmToolkitUnicodeencodingIsEnabled_v(int, OzmBoolean* enabled) {
    if (!enabled) {
        return OZM_TK_BAD_INPUTS;
    }
    *enabled = session().settings.unicode ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

int ozmdev_pass_version_info_v(int app_id, int version) {
    Plugin* p = session().plugin(app_id);
    if (!p) {
        return 0;
    }
    p->version_info = version;
    return 1;
}

int OzmRunmodeGet_v(int, int* run_mode) {
    if (!run_mode) {
        return OZM_TK_BAD_INPUTS;
    }
    *run_mode = session().settings.run_mode;
    return OZM_TK_NO_ERROR;
}

int OzmEngineerDisplayversionGet_v(int, char** version) {
    if (!version) {
        return OZM_TK_BAD_INPUTS;
    }
    *version = btk::u16::malloc_copy(session().settings.display_version);
    return *version ? OZM_TK_NO_ERROR : OZM_TK_OUT_OF_MEMORY;
}

int OzmEngineerDisplaydatecodeGet_v(int, char** date_code) {
    if (!date_code) {
        return OZM_TK_BAD_INPUTS;
    }
    *date_code = btk::u16::malloc_copy(session().settings.build);
    return *date_code ? OZM_TK_NO_ERROR : OZM_TK_OUT_OF_MEMORY;
}

int OzmUndoclearBypassInitialize_v(int) {
    return OZM_TK_NO_ERROR;
}

int OzmUIResourcepathStore_v(int app_id, const char16_t* path) {
    Plugin* p = session().plugin(app_id);
    if (!p || !path) {
        return OZM_TK_BAD_INPUTS;
    }
    p->resource_path = btk::u16::to_utf8(path);
    return OZM_TK_NO_ERROR;
}

int OzmConfigoptGet_v(int, const char* option, char16_t* value) {
    if (!option || !value) {
        return OZM_TK_BAD_INPUTS;
    }
    const auto& options = session().settings.config_options;
    auto it = options.find(option);
    if (it == options.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    btk::u16::copy(value, sizeof(OzmPath) / sizeof(char16_t), btk::u16::from_utf8(it->second));
    return OZM_TK_NO_ERROR;
}

int OzmToolkitDllIdGet_v(int app_id, OzmToolkitDll dll, char16_t* id) {
    if (!id) {
        return OZM_TK_BAD_INPUTS;
    }
    // Only the calling application itself can be asked for; other handles are unknown here.
    Plugin* p = dll ? nullptr : session().plugin(app_id);
    if (!p) {
        return OZM_TK_BAD_INPUTS;
    }
    btk::u16::copy(id, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(p->name));
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
