// The two exports of a test plug-in that kormo loads: the start attaches to the host through its
// function table and then runs the plug-in's own start-up; the end does nothing.
#pragma once

#include "plugin/base/host_binding.h"

#define TK_TEST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// `run` is the plug-in's start-up, called as the host binding's start-up is.
#define TK_TEST_MODULE_ENTRIES(run)                                                                          \
    TK_TEST_MODULE_EXPORT int user_initialize_plus(                                                          \
        int argc, char** argv, const char* version, const char* build, int, char16_t* skew_message,          \
        const char* text_dir, const char16_t* exec_path_wide, const char* exec_path, int application_id,     \
        int spare, const OzmHostFunctionEntry* table, int table_count, int language_key) {                   \
        /* The fields of the start record in their order. */                                                 \
        const tvq::HostStart start{argc,     argv,           version,     build,          skew_message,      \
                                   text_dir, exec_path_wide, exec_path,   application_id, spare,             \
                                   table,    table_count,    language_key};                                  \
        return tvq::attach_to_host(start, run);                                                              \
    }                                                                                                        \
    TK_TEST_MODULE_EXPORT void user_terminate_plus() {}
