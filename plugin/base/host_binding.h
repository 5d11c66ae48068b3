// The plug-in's attachment to the host: the host context that the host hands
// over at start, the look-up of host functions by name in the host's sorted
// function table, and the text, menu and resource directories.
#pragma once

#include "toolkit/api/host_table.h"
#include "toolkit/host/host_route.h"

// The look-up, the application id (-1 before start-up) and the directories reach the module stubs
// through the route this binding installs (toolkit/host/host_route.h).
extern "C" {

// Builds the three directories for the language key and hands the resource
// directory to the host; the host's status, or -2 for a text directory too
// long to hold them.
int tk_text_dirs_setup(int language_key);
int tk_resource_path_store();
int set_app_context(int application_id, const char* text_dir);
int get_app_context(int* application_id, const char** text_dir);

int tk_appl_text_path_get(char16_t* out);
int tk_appl_exec_path_get(char16_t* out);
int tk_appl_paths_get(char16_t* exec_path, char16_t* text_path);

// The host's release number from its version text; -1 below release 29.
int tk_host_release_get(int* release);

// The host's narrow version text as handed at start, or null.
const char* tk_host_version_text();
}

namespace tvq {

// The host context of one start, as the host's start call delivers it.
struct HostStart {
    int argc = 0;
    char** argv = nullptr;
    const char* version = nullptr;
    const char* build = nullptr;
    char16_t* skew_message = nullptr;
    const char* text_dir = nullptr;
    const char16_t* exec_path_wide = nullptr;
    const char* exec_path = nullptr;
    int application_id = -1;
    int spare = 0;
    const OzmHostFunctionEntry* table = nullptr;
    int table_count = 0;
    int language_key = -2;
};

// The plug-in's own start-up (user_initialize); the module hands it to the attachment.
using StartUp = int (*)(int argc, char** argv, const char* version, const char* build,
                        char16_t* skew_message);

// The whole attachment: stores the context, checks Unicode mode and version
// skew, sets up the directories, tells the host the plug-in's version and
// runs the start-up; without one (tests that attach the libraries alone) the
// attachment ends there with 0.
int attach_to_host(const HostStart& start, StartUp start_up);

// Back to the state before any start (for tests that attach more than once).
void detach_from_host();

// The first of the two candidates that equals the name, by binary search over
// a table sorted by strcmp; null when neither does.
void* find_host_function(const OzmHostFunctionEntry* table, int count, const char* name);

} // namespace tvq
