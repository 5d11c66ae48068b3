#include "toolkit/host/host_route.h"

#include "coretools/dbg_err.h"

namespace {

const OzmHostRoute* installed = nullptr;

const char* directory(const char* (*get)()) {
    const char* dir = installed && get ? get() : nullptr;
    return dir ? dir : "";
}

} // namespace

extern "C" void tk_host_route_install(const OzmHostRoute* route) {
    installed = route;
}

extern "C" bool tk_host_bound() {
    return installed != nullptr;
}

extern "C" void* tk_host_function_lookup(const char* name) {
    return installed && installed->function_lookup ? installed->function_lookup(name) : nullptr;
}

extern "C" void tk_host_function_missing(const char* host_name) {
    dbg_err_crash(host_name, "couldn't find pointer to OzmE-side function");
}

extern "C" int tk_application_id() {
    return installed && installed->application_id ? installed->application_id() : -1;
}

extern "C" const char* tk_text_dir_get() {
    return directory(installed ? installed->text_dir : nullptr);
}

extern "C" const char* tk_menus_dir_get() {
    return directory(installed ? installed->menus_dir : nullptr);
}

extern "C" const char* tk_resource_dir_get() {
    return directory(installed ? installed->resource_dir : nullptr);
}
