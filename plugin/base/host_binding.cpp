#include "plugin/base/host_binding.h"

#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "pfa/pfa_query.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/calls/host_session.h"
#include "toolkit/async/version_skew.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The plug-in library's own version code: release base 310,000,000 plus its build code; its build
// marker export carries the sum (312012130). It stands in this unit, which every program that attaches
// the plug-in links, so the version-skew check of toolkit/async finds it wherever it is linked.
TK_MODULE_VERSION(310000000, "2012130");

namespace {

constexpr char path_separator = '/';
// Language key whose directory stands in when the session's has none.
constexpr int fallback_language_key = 6;

struct HostContext {
    int application_id = -1;
    int language_key = -2;
    const char* version = nullptr;
    const char* build = nullptr;
    const char* text_dir = nullptr;
    const char* exec_path = nullptr;
    const char16_t* exec_path_wide = nullptr;
    int spare = 0;
    const OzmHostFunctionEntry* table = nullptr;
    int table_count = 0;
    int release = -1;
    char text_path[272] = "";
    char menus_path[272] = "";
    char resource_path[260] = "";
};

HostContext context;

// Formats into a fixed buffer; false when the text does not fit.
template <std::size_t N, class... Args> bool format_path(char (&out)[N], const char* format, Args... args) {
    int n = std::snprintf(out, N, format, args...);
    if (n < 0 || static_cast<std::size_t>(n) >= N) {
        out[0] = 0;
        return false;
    }
    return true;
}

int store_resource_path() {
    char16_t wide[260];
    if (!ct_mbs_to_wcs(wide, context.resource_path)) {
        return -2;
    }
    return OzmUIResourcepathStore(wide);
}

const char* language_dir_name(int key) {
    const lang_locale_entry* row = lang_get_locale_entry(key);
    return row && row->name ? row->name : "";
}

// Copies narrow text as wide text; an empty text for none.
void copy_wide(char16_t* out, const char* text) {
    if (!text || !ct_mbs_to_wcs(out, text)) {
        out[0] = 0;
    }
}

void copy_wide(char16_t* out, const char16_t* text) {
    std::size_t i = 0;
    for (; text && text[i]; ++i) {
        out[i] = text[i];
    }
    out[i] = 0;
}

void report_context_too_early(const char* name) {
    if (context.application_id == -1 || context.language_key == -2) {
        dbg_err_crash(name, "called before ZDK_INIT_FUNC");
    }
}

// The module stubs (toolkit/host) reach the host through the context; the route is there from the
// moment the plug-in loads, so before the host's start a stub finds no host function.
void* lookup_host_function(const char* name) {
    return tvq::find_host_function(context.table, context.table_count, name);
}
int application_id() {
    return context.application_id;
}
const char* text_dir() {
    return context.text_path;
}
const char* menus_dir() {
    return context.menus_path;
}
const char* resource_dir() {
    return context.resource_path;
}
const OzmHostRoute route = {lookup_host_function, application_id, text_dir, menus_dir, resource_dir};
const bool route_installed = (tk_host_route_install(&route), true);

} // namespace

namespace tvq {

void* find_host_function(const OzmHostFunctionEntry* table, int count, const char* name) {
    if (!table || count <= 0 || !name) {
        return nullptr;
    }
    int lo = 0;
    int hi = count - 1;
    while (lo + 1 < hi) {
        int mid = (lo + hi) / 2;
        if (std::strcmp(name, table[mid].name) < 0) {
            hi = mid - 1;
        } else {
            lo = mid;
        }
    }
    if (std::strcmp(name, table[lo].name) == 0) {
        return table[lo].function;
    }
    if (std::strcmp(name, table[hi].name) == 0) {
        return table[hi].function;
    }
    return nullptr;
}

int attach_to_host(const HostStart& start, StartUp start_up) {
    // The plug-in reports serious internal errors and carries on.
    dbg_err_reporting_set(1);
    context.application_id = start.application_id;
    context.language_key = start.language_key;
    context.version = start.version;
    context.build = start.build;
    context.text_dir = start.text_dir;
    context.exec_path = start.exec_path;
    context.exec_path_wide = start.exec_path_wide;
    context.spare = start.spare;
    context.table = start.table;
    context.table_count = start.table_count;

    if (int status = tk_uinit_unicode_check()) {
        return status;
    }
    rpc_set_peer_release(start.version, start.build);
    if (start.skew_message) {
        start.skew_message[0] = 0;
    }
    if (int status = tk_uinit_VersionSkewCheck(start.exec_path, start.exec_path_wide, start.skew_message)) {
        return status;
    }
    if (int status = tk_text_dirs_setup(start.language_key)) {
        return status;
    }
    if (ozmdev_pass_version_info(frnpgm_get_version_number()) == 0) {
        return -1;
    }
    if (tk_uinit_run_mode_set() != 0) {
        return -1;
    }
    char* display_version = nullptr;
    bool from_host = OzmEngineerDisplayversionGet(&display_version) == 0 && display_version;
    const char* version_text = from_host ? display_version : start.version;
    OzmUndoclearBypassInitialize();
    int status =
        start_up ? start_up(start.argc, start.argv, version_text, start.build, start.skew_message) : 0;
    if (from_host) {
        OzmStringFree(display_version);
    }
    return status;
}

void detach_from_host() {
    context = HostContext();
    tk_host_stubs_forget();
}

} // namespace tvq

extern "C" int tk_text_dirs_setup(int language_key) {
    lang_set_language(language_key);
    const char* base = context.text_dir ? context.text_dir : "";
    const char* name = language_dir_name(language_key);
    char candidate[272] = "";
    bool have_language = false;
    if (*name) {
        have_language = format_path(candidate, "%s%ctext%c%s", base, path_separator, path_separator, name) &&
                        pfa_is_directory(candidate);
    }
    if (!have_language) {
        name = language_dir_name(fallback_language_key);
        have_language = format_path(candidate, "%s%ctext%c%s", base, path_separator, path_separator, name) &&
                        pfa_is_directory(candidate);
    }
    bool fits;
    if (have_language) {
        fits = format_path(context.text_path, "%s", candidate) &&
               format_path(context.menus_path, "%s%cmenus", candidate, path_separator) &&
               format_path(context.resource_path, "%s%cresource", candidate, path_separator);
    } else {
        fits = format_path(context.text_path, "%s%ctext", base, path_separator) &&
               format_path(context.menus_path, "%s%ctext%cmenus", base, path_separator, path_separator) &&
               format_path(context.resource_path, "%s%ctext%cresource", base, path_separator, path_separator);
    }
    if (!fits) {
        return -2;
    }
    return store_resource_path();
}

extern "C" int tk_resource_path_store() {
    const char* base = context.text_dir ? context.text_dir : "";
    if (!format_path(context.resource_path, "%s%ctext%cresource", base, path_separator, path_separator)) {
        return -2;
    }
    return store_resource_path();
}

extern "C" int set_app_context(int application_id, const char* text_dir) {
    report_context_too_early("set_app_context");
    context.application_id = application_id;
    context.text_dir = text_dir;
    return tk_text_dirs_setup(context.language_key);
}

extern "C" int get_app_context(int* application_id, const char** text_dir) {
    report_context_too_early("get_app_context");
    if (application_id) {
        *application_id = context.application_id;
    }
    if (text_dir) {
        *text_dir = context.text_dir;
    }
    return 0;
}

extern "C" int tk_appl_text_path_get(char16_t* out) {
    copy_wide(out, context.text_dir);
    return 0;
}

extern "C" int tk_appl_exec_path_get(char16_t* out) {
    copy_wide(out, context.exec_path_wide);
    return 0;
}

extern "C" int tk_appl_paths_get(char16_t* exec_path, char16_t* text_path) {
    copy_wide(exec_path, context.exec_path_wide);
    copy_wide(text_path, context.text_dir);
    return 1;
}

extern "C" int tk_host_release_get(int* release) {
    if (context.release == -1 && context.version) {
        context.release = std::atoi(context.version);
    }
    if (context.release < 29) {
        return -1;
    }
    if (release) {
        *release = context.release;
    }
    return 0;
}

extern "C" const char* tk_host_version_text() {
    return context.version;
}
