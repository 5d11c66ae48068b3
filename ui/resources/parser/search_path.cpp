/*
 * Keeps numbered search paths, which are comma-separated lists of search component names, together
 * with the resource libraries that belong to their folders, all in one process-wide state.
 * CreatePath turns folder names into components, a path record and library records; path 0 is the
 * default one and is also extended with folders added later. Requests made before
 * _ui_search_path_init are queued and carried out at its end. Lookups then take two routes:
 * _ui_search_path builds a list that _ui_find_file can search on disk, while FindInLibraries walks
 * the library records and opens each library when it is first needed.
 */
#include "ui/resources/parser/search_path.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/lang/lang.h"
#include "coretools/resource_dll.h"
#include "coretools/run_mode.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_search.h"
#include "pfa/pfa_target.h"
#include "ui/events/ghost.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/display_ids.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxFolders = 32767;
constexpr int kDisplayIdLanguage = 3;

// The three strings hold component names such as "UI_SEARCH_1_RES,", not folders, so a component
// can change its value without the record being rebuilt. The numbers in libraries index
// SearchState::libraries, which therefore must not be reordered or shortened.
struct SearchPathRecord {
    std::string resource;
    std::string compiled;
    std::string translation;
    std::vector<int32_t> libraries;
};

// A file name together with a null handle means "not opened yet"; an empty file name with a null
// handle means "nothing to open". OpenLibrary moves a record between these states.
struct LibraryRecord {
    std::string variable; // empty for a library given directly or the system folder
    std::string folder;
    std::string resource_file;
    ResourceDll* resource_handle = nullptr;
    std::string translation_file;
    ResourceDll* translation_handle = nullptr;
};

struct SearchState {
    bool table_made = false;
    // The position in this vector is the index given to callers, so records are appended and never
    // removed.
    std::vector<SearchPathRecord> paths;
    std::vector<LibraryRecord> libraries;
    // Folder lists requested before the table was made, in the order of the calls.
    std::vector<std::vector<std::string>> pending;
    // The highest n already used in the UI_SEARCH_n component names.
    int counter = 0;
    std::u16string install; // the installation folder, with its trailing separator
    // One buffer for each kind of list, indexed by kind in _ui_search_path, so the array must
    // cover the values up to UI_SP_USER.
    std::string buffers[5];
    int current_dir_default = 1;
    bool current_dir_decided = false;
    bool current_dir = true;
    bool reported[2] = {};
};
// Lives as long as the process: the loaded libraries stay open until the toolkit's shut-down frees
// them, and a program that ends without one still holds them at its exit.
SearchState& state() {
    static SearchState& s = *new SearchState;
    return s;
}

std::u16string Wide(const std::string& text) {
    std::u16string out;
    char16_t* wide = ct_mbs_to_wcs_dup(text.c_str());
    if (wide) {
        // The converted copy is allocated by the call and has to be released here once the string
        // has taken its contents. A null result yields an empty string.
        out = wide;
        freemem(wide);
    }
    return out;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    char* narrow = ct_wcs_to_mbs_dup(text.c_str());
    if (narrow) {
        out = narrow;
        freemem(narrow);
    }
    return out;
}

// A switch that is on unless its value begins with "f" or "F".
bool OnUnlessFalse(const char* value) {
    return value == nullptr || (value[0] != 'f' && value[0] != 'F');
}

bool CompiledResourcesOn() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_COMPILED_RESOURCES"));
        // The second name is consulted only when the first is not set at all; a first variable
        // that is set but empty already decides for "on". The answer is kept in a static, so later
        // changes to the environment have no effect.
        if (value == nullptr) {
            value = _ui_getenv_hidden(ui_hide("UI_USE_COMPILED_RESOURCES"));
        }
        return OnUnlessFalse(value);
    }();
    return on;
}

bool Verbose() {
    static const bool on = OnUnlessFalse(_ui_getenv_hidden(ui_hide("UI_VERBOSE_LOADING")));
    return on;
}

bool LibrariesUsed() {
    static const bool on = OnUnlessFalse(_ui_getenv_hidden(ui_hide("UI_USE_RESOURCE_LIBRARIES")));
    return on;
}

// Once a folder's library is loaded, its text files are no longer searched while this is on.
bool RemoveLibraryFolders() {
    // Unlike the other switches here this one is off when the variable is missing, and a value
    // beginning with "f" turns the removal on.
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_SEARCH_RESOURCE_FOLDERS"));
        return value != nullptr && (value[0] == 'f' || value[0] == 'F');
    }();
    return on;
}

bool SearchWithoutVersions() {
    static const bool on = OnUnlessFalse(_ui_getenv_hidden(ui_hide("UI_SEARCH_NO_VERSIONS")));
    return on;
}

// The environment decides if it says true or false; otherwise the current folder is searched in
// any run mode but the normal one, and there according to current_dir_default. The first call
// fixes the answer for the rest of the process.
bool SearchCurrentDir() {
    SearchState& s = state();
    if (!s.current_dir_decided) {
        const char* value = _ui_getenv_hidden(ui_hide("UI_SEARCH_CURRENT_DIR"));
        if (value && (value[0] == 't' || value[0] == 'T')) {
            s.current_dir = true;
        } else if (value && (value[0] == 'f' || value[0] == 'F')) {
            s.current_dir = false;
        } else {
            s.current_dir = !run_mode_is_normal() || s.current_dir_default;
        }
        s.current_dir_decided = true;
    }
    return s.current_dir;
}

// The full name of an existing folder, or the empty string.
std::u16string TestedFolder(const std::u16string& folder) {
    char16_t full[PFA_NAME_SIZE] = {};
    if (folder.empty() || !resolve_dir_full_name(folder.c_str(), full)) {
        return u"";
    }
    return full;
}

// Strips all trailing separators first, so the tail must bring its own: "/opt/x/" and "/text" give
// "/opt/x/text", and a tail of "/" leaves exactly one separator at the end.
std::u16string Joined(std::u16string folder, const char16_t* tail) {
    while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) {
        folder.pop_back();
    }
    return folder + tail;
}

void SetComponent(const std::string& name, const std::u16string& value) {
    ozm_search_component_set(Wide(name).c_str(), value.c_str());
}

bool ComponentExists(const std::string& name) {
    return search_component_lookup(Wide(name).c_str(), nullptr, nullptr, nullptr);
}

std::string LanguageFolder() {
    // While display ids stand in for translations, a fixed language number replaces the current
    // one. A language without a named locale entry gives an empty folder name.
    const int language = _ui_trans_display_ids() ? kDisplayIdLanguage : lang_get_language();
    const lang_locale_entry* entry = lang_get_locale_entry(language);
    return entry && entry->name ? entry->name : "";
}

const std::u16string& InstallFolder() {
    SearchState& s = state();
    // An empty result is not treated as cached, so the system folder is asked for again on the
    // next call.
    if (s.install.empty()) {
        const char16_t* system = get_system_dir();
        s.install = system ? system : u"";
    }
    return s.install;
}

// A relative name is taken from the installation folder, not from the current one: with "/opt/x/"
// installed, "apps/demo" becomes "/opt/x/apps/demo".
std::u16string Absolute(const std::string& name) {
    pfa* dir = pfa_new_dir_from_name(name.c_str());
    const bool absolute = dir && pfa_is_absolute(dir);
    pfa_free_ozm_file(&dir);
    return absolute ? Wide(name) : Joined(InstallFolder(), u"/") + Wide(name);
}

// Trailing separators are ignored, so "/proj/demo/" gives "demo"; a name made of separators alone
// gives the empty string.
std::string LastComponent(std::string folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    const size_t cut = folder.find_last_of("/\\");
    return cut == std::string::npos ? folder : folder.substr(cut + 1);
}

// Compares the names exactly as the caller spelled them, so "/a" and "/a/" are two different
// entries. The empty name finds the record of the system folder. Returns -1 if there is none.
int FindLibrary(const std::string& folder) {
    const auto& libraries = state().libraries;
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (libraries[i].folder == folder) {
            return int(i);
        }
    }
    return -1;
}

// Changes ASCII letters only and so does not depend on the process locale, which matters because
// the result becomes part of a file name.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

int CreatePath(const std::vector<std::string>& names);

void CreatePending() {
    SearchState& s = state();
    std::vector<std::vector<std::string>> pending;
    // The queue is emptied before any request is carried out, so a request cannot be run twice.
    pending.swap(s.pending);
    for (const auto& request : pending) {
        CreatePath(request);
    }
}

// Takes the folder's variable out of the resource lists of every search path.
void RemoveLibraryFolder(const LibraryRecord& lib) {
    if (!RemoveLibraryFolders()) {
        return;
    }
    // The system folder has an empty folder name and a fixed component. A library given directly
    // has a folder name but no variable, and leaves at the next test because no list mentions it.
    const std::string variable = lib.folder.empty() ? "UI_SYSTEM_RESOURCE" : lib.variable;
    if (variable.empty()) {
        return;
    }
    SearchState& s = state();
    for (size_t i = 0; i < s.paths.size(); ++i) {
        std::string& list = s.paths[i].resource;
        std::string kept;
        size_t from = 0;
        bool removed = false;
        // Splits at the commas and rebuilds the list without the matching items. Removing B from
        // "A,B,C" gives "A,C", and removing C gives "A,". Empty items before a comma are kept,
        // while the empty rest after a final comma adds nothing.
        while (from <= list.size()) {
            const size_t comma = list.find(',', from);
            const size_t end = comma == std::string::npos ? list.size() : comma;
            const std::string item = list.substr(from, end - from);
            if (item == variable) {
                removed = true;
            } else if (!item.empty() || comma != std::string::npos) {
                kept += item + (comma == std::string::npos ? "" : ",");
            }
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        if (removed) {
            if (Verbose()) {
                _ui_msg_info(2, "Removing %s from search path %d", variable.c_str(), int(i));
            }
            list = kept;
        }
    }
}

// Loads a library on first use; a file that does not load is dropped, so it is reported once.
ResourceDll* OpenLibrary(LibraryRecord& lib, bool translation) {
    // Both are references into the record, so the handle stored and the name cleared below are
    // remembered for the next call.
    ResourceDll*& handle = translation ? lib.translation_handle : lib.resource_handle;
    std::string& file = translation ? lib.translation_file : lib.resource_file;
    if (handle || file.empty()) {
        return handle;
    }
    btk_file_status status;
    if (btk_file_status_of(file.c_str(), &status) != 0) {
        // Most folders carry no library: that is no failure to report.
        file.clear();
        return nullptr;
    }
    if (Verbose()) {
        _ui_msg_info(2, translation ? "Loading translations from %s" : "Loading resources from %s",
                     file.c_str());
    }
    handle = resource_dll_load(file.c_str());
    if (!handle) {
        _ui_msg_error(4, translation ? "Failed to load translation dll %s" : "Failed to load resource dll %s",
                      file.c_str());
        file.clear();
        return nullptr;
    }
    if (!translation) {
        // The paths that exist now lose the folder's component; CreatePath does the same for paths
        // made after this load. Translation libraries leave the lists alone.
        RemoveLibraryFolder(lib);
    }
    return handle;
}

// Works in three steps: load names that are libraries themselves, give the remaining existing
// folders their components, then build the path and library records. Returns the new index, or 0,
// the default path, when no folder was kept. An empty name stands for the system folder.
int CreatePath(const std::vector<std::string>& names) {
    SearchState& s = state();
    const bool compiled = CompiledResourcesOn();
    struct Kept {
        std::string name;
        std::u16string folder;
        int number;
    };
    std::vector<Kept> kept;
    int k = 0;
    // A name that is itself a resource library (by its absolute path) is recorded as one, not as a folder.
    bool direct_found = false;
    std::vector<bool> skip(names.size(), false);
    for (size_t i = 0; compiled && i < names.size(); ++i) {
        const std::string& name = names[i];
        // A name that already has a record is not loaded again, which also covers a name repeated
        // within one request.
        if (name.empty() || FindLibrary(name) >= 0) {
            continue;
        }
        const std::string path = Narrow(Absolute(name));
        // Loading is the test itself: a name that does not load is taken for a folder and goes
        // through the next loop.
        if (ResourceDll* handle = resource_dll_load(path.c_str())) {
            LibraryRecord lib;
            lib.folder = name;
            lib.resource_file = path;
            lib.resource_handle = handle;
            if (Verbose()) {
                _ui_msg_info(2, "Loading resources from %s", path.c_str());
            }
            s.libraries.push_back(lib);
            skip[i] = true;
            direct_found = true;
        }
    }
    // Marks repeats of the libraries just loaded, which the loop above passed over because their
    // record already existed.
    for (size_t i = 0; direct_found && i < names.size(); ++i) {
        skip[i] = skip[i] || (!names[i].empty() && FindLibrary(names[i]) >= 0);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (skip[i]) {
            continue;
        }
        if (name.empty()) {
            kept.push_back({name, u"", 0});
            continue;
        }
        const std::u16string folder = TestedFolder(Absolute(name));
        if (folder.empty()) {
            _ui_msg_error(2, "%s: Ignoring non-existent folder \"%s\"", "ui_create_search_path",
                          name.c_str());
            continue;
        }
        // Only existing folders use up a number. With counter at 2, the names "a", a missing
        // folder, "b" and "" get 3, none, 4 and 0. The counter itself must stay unchanged during
        // this loop, since k is added to it.
        const int number = s.counter + ++k;
        kept.push_back({name, folder, number});
        const std::string res = "UI_SEARCH_" + std::to_string(number) + "_RES";
        // A component that is already defined keeps its value, and the default path is not
        // extended for it, but the new path still refers to it.
        if (ComponentExists(res)) {
            continue;
        }
        const std::string trans = "UI_SEARCH_" + std::to_string(number) + "_TRANS";
        const std::string style = "UI_SEARCH_" + std::to_string(number) + "_STYLE";
        const std::u16string resource_folder = TestedFolder(Joined(folder, u"/text/resource"));
        // A folder without text/resource sets an empty value, so the component exists even though
        // it names no folder.
        SetComponent(res, resource_folder);
        SetComponent(trans, resource_folder.empty()
                                ? u""
                                : TestedFolder(Joined(folder, u"/text/resource/") + Wide(LanguageFolder())));
        if (compiled) {
            SetComponent(style, TestedFolder(Joined(folder, u"/text/compiled_resource")));
        }
        // Path 0 collects the folders of later requests too, so a search with the default index
        // reaches them. The test fails only while path 0 itself is being created.
        if (!s.paths.empty()) {
            SearchPathRecord& all = s.paths[0];
            all.resource += "," + res;
            all.translation += "," + trans;
            if (compiled) {
                all.compiled += "," + style;
            }
        }
    }
    if (kept.empty()) {
        return 0;
    }
    SearchPathRecord record;
    const std::string language = LanguageFolder();
    for (const Kept& entry : kept) {
        if (entry.name.empty()) {
            record.resource += "UI_SYSTEM_RESOURCE";
            record.translation += "UI_SYSTEM_TRANSLATION";
            record.compiled += "UI_SYSTEM_COMPILED_RESOURCE";
        } else {
            // Raised once for each numbered folder, which brings the counter to the highest number
            // given out above.
            ++s.counter;
            const std::string n = std::to_string(entry.number);
            record.resource += "UI_SEARCH_" + n + "_RES,";
            record.translation += "UI_SEARCH_" + n + "_TRANS,";
            if (compiled) {
                record.compiled += "UI_SEARCH_" + n + "_STYLE,";
            }
        }
        // A folder that already has a library record shares it, so its library is opened once
        // however many paths name it.
        int library = FindLibrary(entry.name);
        if (library < 0) {
            LibraryRecord lib;
            lib.folder = entry.name;
            if (entry.name.empty()) {
                // Only the file names are put together here; OpenLibrary checks whether they exist
                // when something is first looked up. For prefix "OZ" and language folder "german"
                // they end in oz_default_resources.so and oz_default_german_resources.so.
                const std::string base = Narrow(Joined(InstallFolder(), u"/text/compiled_resource/")) +
                                         Lower(get_product_prefix()) + "_default_";
                lib.resource_file = base + "resources.so";
                lib.translation_file = base + language + "_resources.so";
            } else {
                lib.variable = "UI_SEARCH_" + std::to_string(entry.number) + "_RES";
                // The library is named after its folder: "/proj/demo" leads to
                // "/proj/demo/text/compiled_resource/demo_resources.so", and for "german" to
                // demo_german_resources.so beside it.
                const std::string base = Narrow(Joined(Absolute(entry.name), u"/text/compiled_resource/")) +
                                         LastComponent(entry.name);
                lib.resource_file = base + "_resources.so";
                lib.translation_file = base + "_" + language + "_resources.so";
            }
            s.libraries.push_back(lib);
            library = int(s.libraries.size()) - 1;
        }
        record.libraries.push_back(library);
    }
    // Libraries named directly are appended after those of the folders, so they are searched later
    // whatever their place in the request.
    for (size_t i = 0; i < names.size(); ++i) {
        if (skip[i]) {
            const int library = FindLibrary(names[i]);
            if (library >= 0) {
                record.libraries.push_back(library);
            }
        }
    }
    s.paths.push_back(record);
    // OpenLibrary strips a component only from the paths present when it loads. A library loaded
    // earlier needs this second pass, or the new path and path 0 would list its folder again.
    for (const int32_t library : record.libraries) {
        if (s.libraries[size_t(library)].resource_handle) {
            RemoveLibraryFolder(s.libraries[size_t(library)]);
        }
    }
    return int(s.paths.size()) - 1;
}

} // namespace

// Sets the fixed components, makes the default path and then runs the queue. A second call
// refreshes the components but keeps the existing paths. Returns -1 if the default path does not
// come out as index 0.
int _ui_search_path_init() {
    SearchState& s = state();
    const std::u16string install = InstallFolder();
    SetComponent("UI_SYSTEM_RESOURCE", TestedFolder(Joined(install, u"/text/resource")));
    if (CompiledResourcesOn()) {
        SetComponent("UI_SYSTEM_COMPILED_RESOURCE",
                     TestedFolder(Joined(install, u"/text/compiled_resource")));
    }
    SetComponent("UI_OZMTK_RESOURCE", u"");
    SetComponent("UI_OZMTK_TRANSLATION", u"");
    char custom[32] = {};
    std::u16string translation = Joined(install, u"/text/resource/");
    // A custom text folder takes the place of the language folder under text/resource.
    if (lang_custom_locale_text_dir(custom)) {
        _ui_msg_info(4, "Searching CUSTOM_LOCALE_TEXT_DIR %s for translations", custom);
        translation += Wide(custom);
    } else {
        translation += Wide(LanguageFolder());
    }
    SetComponent("UI_SYSTEM_TRANSLATION", TestedFolder(translation));
    // The variable is named by the product prefix in upper case, as the installation's own is.
    std::string app_variable = get_product_prefix();
    for (char& c : app_variable) {
        // The cast is needed because toupper is undefined for negative char values. A prefix "oz"
        // leads to the variable OZ_RES_DIRECTORY.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    app_variable += "_RES_DIRECTORY";
    if (const char* app = btk_getenv(app_variable.c_str())) {
        SetComponent("UI_USER_APP_RESOURCE", TestedFolder(Wide(app)));
    }
    if (const char* user = btk_getenv("UI_USER_DIR")) {
        pfa_dir_array* none = nullptr;
        // The component is first set to an empty folder array and filled only if the folder
        // exists, so a wrong UI_USER_DIR leaves it empty.
        ozm_search_cmplx_component_set(u"UI_USER_RESOURCE", u"", PFA_SC_DIR_ARRAY, none);
        const std::u16string folder = TestedFolder(Wide(user));
        if (!folder.empty()) {
            set_search_path_list("UI_USER_RESOURCE", folder.c_str(), kMaxFolders);
        }
    }
    ozm_search_cmplx_component_set(u"CURRENT_DIR", u"", PFA_SC_CURRENT_DIR, nullptr);
    if (!s.table_made) {
        s.table_made = true;
        s.paths.reserve(8);
    }
    // The default path has to come before the queued ones, because CreatePath extends element 0
    // and callers were promised numbers starting at 1.
    if (s.paths.empty() && CreatePath({std::string()}) != 0) {
        _ui_msg_error(4, "%s - Failed to create default search path", "_ui_search_path_init");
        return -1;
    }
    CreatePending();
    return 0;
}

// Returns the index to pass to the lookup functions, or -1 for a count outside 0 to kMaxFolders.
// The names are copied, so the caller's array is not needed after the call.
int _ui_create_search_path(int count, const char* const* names) {
    if (count < 0 || count > kMaxFolders) {
        _ui_msg_error(4, "%s - Invalid number of directories", "_ui_create_search_path");
        return -1;
    }
    std::vector<std::string> request;
    for (int i = 0; i < count; ++i) {
        // A null array or a null entry counts as the empty name, which means the system folder.
        request.emplace_back(names && names[i] ? names[i] : "");
    }
    SearchState& s = state();
    if (!s.table_made) {
        s.pending.push_back(request);
        // The place in the queue, counted from 1, serves as the index, as 0 belongs to the default
        // path: the first early request gets 1. No change is announced on this route.
        return int(s.pending.size());
    }
    const int index = CreatePath(request);
    CreatePending();
    _ui_krn_global_call_action(UI_GLOBAL_ACTION_SEARCH_PATHS_CHANGED);
    return index;
}

// Returns a pointer into the buffer for this kind, so the text is valid until the next call with
// the same kind. Returns null for an unknown kind, and for the compiled kind when compiled
// resources are off.
const char* _ui_search_path(int index, int kind) {
    SearchState& s = state();
    if (kind < UI_SP_RESOURCE || kind > UI_SP_USER) {
        return nullptr;
    }
    if (kind == UI_SP_COMPILED && !CompiledResourcesOn()) {
        return nullptr;
    }
    if (index != -1 && (index < 0 || size_t(index) >= s.paths.size())) {
        _ui_msg_error(4, "%s - index %d is out of range", "_ui_search_path", index);
        // A bad index is reported but still gives a list: the one for -1, with the user and
        // toolkit components and no path record.
        index = -1;
    }
    const bool current = SearchCurrentDir();
    const int label = kind == UI_SP_TRANSLATION ? 1 : 0;
    // Each message appears once per process. Every kind other than translation shares the first
    // one.
    if (!s.reported[label]) {
        s.reported[label] = true;
        _ui_msg_info(4,
                     current ? "Searching current directory for %s files"
                             : "NOT searching current directory for %s files",
                     label ? "Translation" : "Resource/Image");
    }
    // The current folder comes last: a file planted there never hides an installed one.
    const auto current_last = [current](std::string& list) {
        if (current) {
            // Adds a comma only where one is missing: "A" becomes "A,CURRENT_DIR," and "A,"
            // becomes "A,CURRENT_DIR,".
            list += list.empty() || list.back() == ',' ? "CURRENT_DIR," : ",CURRENT_DIR,";
        }
        return list.c_str();
    };
    std::string& out = s.buffers[kind];
    if (kind == UI_SP_USER) {
        out = "UI_USER_RESOURCE,UI_USER_APP_RESOURCE";
        return current_last(out);
    }
    out = kind == UI_SP_TRANSLATION ? "UI_USER_RESOURCE,UI_USER_APP_RESOURCE,UI_OZMTK_TRANSLATION"
                                    : "UI_USER_RESOURCE,UI_USER_APP_RESOURCE,UI_OZMTK_RESOURCE";
    out += ",";
    if (index != -1) {
        // Image files have no list of their own and use the resource one.
        const SearchPathRecord& record = s.paths[size_t(index)];
        out += kind == UI_SP_TRANSLATION ? record.translation
               : kind == UI_SP_COMPILED  ? record.compiled
                                         : record.resource;
    }
    return current_last(out);
}

const char* _ui_resource_search_path(int index) {
    return _ui_search_path(index, UI_SP_RESOURCE);
}
const char* _ui_translation_search_path(int index) {
    return _ui_search_path(index, UI_SP_TRANSLATION);
}
const char* _ui_image_search_path(int index) {
    return _ui_search_path(index, UI_SP_IMAGE);
}
const char* _ui_compiled_search_path(int index) {
    return _ui_search_path(index, UI_SP_COMPILED);
}
const char* _ui_user_search_path() {
    return _ui_search_path(-1, UI_SP_USER);
}

// Sums up the current values of the components, not their names, so the result can change while
// the list text stays the same. The order of the components matters. A null list gives 0.
uint32_t _ui_search_list_checksum(const char* list) {
    uint32_t h = 0;
    if (list == nullptr) {
        return h;
    }
    const std::u16string wide = Wide(list);
    size_t at = 0;
    // The comparison includes the end position so that the last item is handled; after it, at is
    // one past the size and the loop stops.
    while (at <= wide.size()) {
        size_t end = wide.find(u',', at);
        if (end == std::u16string::npos) {
            end = wide.size();
        }
        const std::u16string name = wide.substr(at, end - at);
        at = end + 1;
        // Empty items and components without a value leave the sum as it is.
        const char16_t* value = name.empty() ? nullptr : search_component_get(name.c_str());
        uint32_t p = 0;
        for (; value && *value; ++value) {
            const uint32_t c = *value;
            // Mixes in the previous character, which starts at 0 for each component, while h
            // carries over; overflow wraps. For the value "ab": 97 gives h = 97, then 98 gives 97
            // ^ (98 + 97) = 162.
            h = p ^ (c + h);
            p = c;
        }
    }
    return h;
}

// Finds a file through the list and returns it opened in the given mode, or null. One of four ways
// supplies the full name, and the first that applies is the only one tried. path_out, if given,
// needs room for UI_FIND_PATH_MAX + 1 characters.
pfa* _ui_find_file(const char* list, const char* name, const char* extension, const char* mode,
                   char16_t* path_out) {
    if (list == nullptr || name == nullptr || name[0] == 0 || mode == nullptr) {
        return nullptr;
    }
    std::string ext = extension ? extension : "";
    // Accepts the extension with or without its dot: "res" and ".res" search for the same file.
    if (!ext.empty() && ext[0] != '.') {
        ext.insert(0, ".");
    }
    const std::u16string wide_name = Wide(name);
    const std::u16string wide_ext = Wide(ext);
    char16_t found[PFA_NAME_SIZE] = {};
    pfa* file = nullptr;
    if (const char16_t* recorded = ui_files_have_versions_helper(wide_name.c_str(), wide_ext.c_str())) {
        // A recorded name is used without searching the list. Copying one character less than the
        // zeroed array holds keeps the terminator.
        ct_wcsncpy(found, recorded, PFA_NAME_SIZE - 1);
    } else if (ozm_is_bound("get_ui_files_have_versions") && ozm_call_as<int (*)()>("get_ui_files_have_versions")()) {
        file = pfa_new_file_from_wname((wide_name + wide_ext).c_str());
        // This way opens the file while searching, so the common opening step below is passed
        // over; on failure the object must be released here.
        if (file == nullptr || pfa_search_fopen(file, Wide(list).c_str(), mode, 0) != 0) {
            pfa_free_ozm_file(&file);
            return nullptr;
        }
        pfa_get_full_name(file, found);
    } else if (SearchWithoutVersions()) {
        if (!ozm_perform_search_no_ver(wide_name.c_str(), ext.empty() ? nullptr : wide_ext.c_str(), list, 0,
                                       found, 0)) {
            return nullptr;
        }
    } else if (!search_op_dont_return_iname(wide_name.c_str(), ext.empty() ? nullptr : wide_ext.c_str(), list,
                                            found, 0)) {
        return nullptr;
    }
    if (file == nullptr) {
        file = pfa_fopen_name(Narrow(found).c_str(), mode, 0);
        if (file == nullptr) {
            return nullptr;
        }
    }
    // Announced only after the file has been opened, so a name that was found but could not be
    // opened leaves no event.
    _ui_ghost_event(UI_GHOST_FILE_FOUND, wide_name.c_str(), wide_ext.c_str(), found);
    if (Verbose()) {
        _ui_msg_info(2, "Found file %s", Narrow(found).c_str());
    }
    if (path_out) {
        ct_wcsncpy(path_out, found, UI_FIND_PATH_MAX);
        // A copy that fills the whole length gets no terminator from the call, hence the explicit
        // one.
        path_out[UI_FIND_PATH_MAX] = 0;
    }
    return file;
}

int _ui_compiled_resources_on() {
    return CompiledResourcesOn() ? 1 : 0;
}

namespace {

const void* FindInLibraries(bool translation, const char* name, const char* extension, int index, int record,
                            int32_t* size) {
    // Cleared before any test, so a caller reads 0 on every failing return.
    if (size) {
        *size = 0;
    }
    SearchState& s = state();
    if (!name || s.libraries.empty() || !s.table_made || !LibrariesUsed()) {
        return nullptr;
    }
    std::string entry = name;
    const std::string ext = extension ? extension : "";
    // Only the last component is checked for a dot: "v1.2/main" with "res" becomes
    // "v1.2/main.res", while "main.txt" stays as it is.
    if (LastComponent(entry).find('.') == std::string::npos && !ext.empty()) {
        entry += ext[0] == '.' ? ext : "." + ext;
    }
    std::vector<int32_t> order;
    // The default path covers all known libraries in the order they were recorded. Other valid
    // indexes use their own list, and an invalid one leaves the order empty, so nothing is found.
    if (index == -1 || index == 0) {
        for (size_t i = 0; i < s.libraries.size(); ++i) {
            order.push_back(int32_t(i));
        }
    } else if (index > 0 && size_t(index) < s.paths.size()) {
        order = s.paths[size_t(index)].libraries;
    }
    for (const int32_t library : order) {
        // This may load the library, and with it change the resource lists of the search paths. A
        // folder without a library is passed over.
        ResourceDll* handle = OpenLibrary(s.libraries[size_t(library)], translation);
        if (!handle) {
            continue;
        }
        int32_t found_size = 0;
        const void* data =
            resource_dll_find(handle, resource_id(RES_TYPE_RCDATA), entry.c_str(), &found_size);
        if (!data) {
            continue;
        }
        // The record flag controls just the message and the event; the search itself is the same
        // without it.
        if (record) {
            if (Verbose()) {
                _ui_msg_info(2, "Found file %s in resource dll", entry.c_str());
            }
            const std::u16string wide_name = Wide(name);
            const std::u16string wide_ext = Wide(ext);
            _ui_ghost_event(UI_GHOST_LIBRARY_ENTRY, wide_name.c_str(), wide_ext.c_str(), data, found_size);
        }
        if (size) {
            *size = found_size;
        }
        // The first library with the entry wins. The data is handed out as the library returned
        // it, with no copy made here.
        return data;
    }
    return nullptr;
}

} // namespace

const void* _ui_find_in_resource_library(const char* name, const char* extension, int index, int record,
                                         int32_t* size) {
    return FindInLibraries(false, name, extension, index, record, size);
}

const void* _ui_find_in_translation_library(const char* name, const char* extension, int index, int record,
                                            int32_t* size) {
    return FindInLibraries(true, name, extension, index, record, size);
}

// Must run after _ui_search_path_init, which empties both toolkit components, and after
// UI_OZMTK_RESOURCE has received its folder. Returns -1 and changes nothing if the language number
// is negative.
int _ui_set_ozmtk_translation_folder() {
    const int language = lang_get_language();
    if (language < 0) {
        return -1;
    }
    const char16_t* ozmtk = search_component_get(u"UI_OZMTK_RESOURCE");
    std::u16string value;
    // Language 0 or a missing toolkit folder leaves the value empty, and setting that empty value
    // clears the folder of a previous language.
    if (language > 0 && ozmtk && ozmtk[0]) {
        value = Joined(ozmtk, u"/") + Wide(LanguageFolder());
    }
    ozm_search_component_set(u"UI_OZMTK_TRANSLATION", value.c_str());
    return 0;
}

// The records and file names stay, so the indexes held by the paths remain valid and a later
// lookup loads a library again.
void _ui_free_resource_libraries() {
    for (LibraryRecord& lib : state().libraries) {
        resource_dll_free(lib.resource_handle);
        resource_dll_free(lib.translation_handle);
        lib.resource_handle = nullptr;
        lib.translation_handle = nullptr;
    }
}

// Has an effect only before the first list is built, because SearchCurrentDir then fixes its
// answer. Returns the previous setting so that a caller can restore it.
int _ui_set_search_current_dir_default(int on) {
    SearchState& s = state();
    const int old = s.current_dir_default;
    s.current_dir_default = on ? 1 : 0;
    return old;
}
