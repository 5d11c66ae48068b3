// The exports of tvq100.so: the host's start and end calls, the build marker
// that the version-skew check probes, the marker exports, and the calls with which an embedding
// application names its menu and prefix and picks a default set. Everything
// else of the library stays hidden.
#include "plugin/base/host_binding.h"
#include "plugin/config/options.h"
#include "plugin/entry/plugin_startup.h"
#include "plugin/entry/tavolix.h"
#include "plugin/toolkit/text.h"

#include <iterator>

#define TVQ_EXPORT extern "C" __attribute__((visibility("default")))

TVQ_EXPORT int user_initialize_plus(int argc, char** argv, const char* version, const char* build,
                                    int /*unused*/, char16_t* skew_message, const char* text_dir,
                                    const char16_t* exec_path_wide, const char* exec_path, int application_id,
                                    int spare, const OzmHostFunctionEntry* table, int table_count,
                                    int language_key) {
    tvq::HostStart start;
    start.argc = argc;
    start.argv = argv;
    start.version = version;
    start.build = build;
    start.skew_message = skew_message;
    start.text_dir = text_dir;
    start.exec_path_wide = exec_path_wide;
    start.exec_path = exec_path;
    start.application_id = application_id;
    start.spare = spare;
    start.table = table;
    start.table_count = table_count;
    start.language_key = language_key;
    return tvq::attach_to_host(start, user_initialize);
}

TVQ_EXPORT void user_terminate_plus() {
    user_terminate();
}

// The task interface's entry: the values of one hole-chart table for another application.
TVQ_EXPORT int ExecuteTavolix(OzmArgument* inputs, OzmArray* outputs) {
    return ExecuteTavolix::Execute(inputs, outputs);
}

// Texts an embedding application hands over before the host starts the plug-in; a null keeps the field.
TVQ_EXPORT int _SetParentMenuAndPrefix(const char* parent_menu, const char* prefix, const char* menu_file) {
    if (parent_menu) {
        CKRZ_Text::ToWide(g_Options.szParentMenu, parent_menu, std::size(g_Options.szParentMenu));
    }
    if (prefix) {
        CKRZ_Text::ToWide(g_Options.szCmdPrefix, prefix, std::size(g_Options.szCmdPrefix));
    }
    if (menu_file) {
        CKRZ_Text::ToWide(g_Options.szMenuFile, menu_file, std::size(g_Options.szMenuFile));
    }
    return 0;
}

// Only an embedded plug-in (mode 1) takes another default set.
TVQ_EXPORT int _SetDefaultOptionsToKRT() {
    if (g_Options.iMode == 1) {
        g_Options.iDefaultSet = 2;
    }
    return g_Options.iDefaultSet;
}

TVQ_EXPORT int _SetDefaultOptionsToLNV() {
    if (g_Options.iMode == 1) {
        g_Options.iDefaultSet = 1;
    }
    return g_Options.iDefaultSet;
}

TVQ_EXPORT __attribute__((used)) void i_am_312012130_000() {}

TVQ_EXPORT void dont_ever_call_me_000() {}
TVQ_EXPORT void dont_ever_call_me_l01_000() {}
TVQ_EXPORT void dont_ever_call_me_k03_000() {}
TVQ_EXPORT void dont_ever_call_me_l03_000() {}

// OZM_MACHINE_TYPE and OZM_OS_TYPE are the base library's (basictk/baselib/sysquery.cpp); the module
// exports them through its symbol list (tvq100.map).
