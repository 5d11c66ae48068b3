// The exports of tvq100.so: the host's start and end calls, the build marker
// that the version-skew check probes, the marker exports and the exported
// machine and system texts. Everything else of the library stays hidden.
#include "plugin/entry/host_binding.h"
#include "plugin/entry/plugin_startup.h"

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
    return tvq::attach_to_host(start);
}

TVQ_EXPORT void user_terminate_plus() {
    user_terminate();
}

TVQ_EXPORT __attribute__((used)) void i_am_312012130_000() {}

TVQ_EXPORT void dont_ever_call_me_000() {}
TVQ_EXPORT void dont_ever_call_me_l01_000() {}
TVQ_EXPORT void dont_ever_call_me_k03_000() {}
TVQ_EXPORT void dont_ever_call_me_l03_000() {}

TVQ_EXPORT const char OZM_MACHINE_TYPE[] = "x86e_linux64";
TVQ_EXPORT const char OZM_OS_TYPE[] = "LINUX";
