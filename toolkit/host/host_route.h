// How a module's stubs of the toolkit API reach their host: the host function of a name, the report
// of a missing one, the application id and the text, menu and resource directories. A module's host
// binding (tvq100: plugin/base) installs its route when it loads. Without one a stub finds no host
// function, and a program answers the calls it has its own answer for (toolkit/utils,
// toolkit/async/calls) itself.
#pragma once

extern "C" {

struct OzmHostRoute {
    // The address of the host function of that exact name, or null.
    void* (*function_lookup)(const char* name);
    // The application id the stubs hand the host first.
    int (*application_id)();
    // The directories the stubs of the directory kinds add.
    const char* (*text_dir)();
    const char* (*menus_dir)();
    const char* (*resource_dir)();
};

// Installs the route of the module's host binding (null: none); the route outlives every stub call.
void tk_host_route_install(const OzmHostRoute* route);

// Whether a module's host binding is there: a program's own answer then hands over to the stub.
bool tk_host_bound();

// Through the route: null without one.
void* tk_host_function_lookup(const char* name);

// Reports a host function that the host's table lacks ("couldn't find pointer to OzmE-side
// function"); the stubs call it on every missing call.
void tk_host_function_missing(const char* host_name);

// Empties every stub's cached host address (the host's table is gone).
void tk_host_stubs_forget();

// Through the route: -1 and empty directories without one.
int tk_application_id();
const char* tk_text_dir_get();
const char* tk_menus_dir_get();
const char* tk_resource_dir_get();
}
