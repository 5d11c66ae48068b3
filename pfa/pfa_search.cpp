/*
 * Keeps a process-wide table of named search components, each standing for a directory, an array
 * of directories or the current directory, and finds or opens files through comma-separated lists
 * of those names. Setting a component stores its resolved path under a lock and then notifies the
 * listeners for search path changes. A search first copies the named directories out of the table
 * in list order, then tries them in turn until one has the file. The name search also records the
 * directories it has tried, in a list borrowed from a small pool, and so skips repeats.
 */
#include "pfa/pfa_search.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "pfa/internal/wtext.h"
#include "pfa/name_find.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int32_t kSearchTraceMode = 1958;

struct SearchComponent {
    int32_t kind = PFA_SC_DIR;
    std::u16string path;
    // Used by array components only. It points either at an array the caller keeps or at own_list.
    pfa_dir_array* list = nullptr;
    // The directory array of a kind-5 component made here.
    std::unique_ptr<pfa_dir_array> own_list;
};

// Names compare without regard to case.
struct SearchNameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return btk::u16::compare_nocase(std::u16string_view(a.data(), a.size()),
                                        std::u16string_view(b.data(), b.size())) < 0;
    }
};

std::map<std::u16string, SearchComponent, SearchNameLess>& SearchTable() {
    // Built on first use, so it is ready even when called during static initialisation. Its
    // entries are read and changed with search_lock held.
    static std::map<std::u16string, SearchComponent, SearchNameLess> table;
    return table;
}

// Recursive, so a function called while the lock is held may take it again on the same thread.
std::recursive_mutex search_lock;

std::string SearchMb(const std::u16string& text) {
    return btk::u16::narrow(text.c_str());
}

// The caller must hold search_lock, and keep it while using the returned pointer, which leads
// straight into the table.
SearchComponent* SearchFind(const std::u16string& name) {
    auto& table = SearchTable();
    auto it = table.find(name);
    if (it == table.end()) {
        return nullptr;
    }
    // The current directory can change at any time, so its path is fetched again on each lookup.
    // If that fails, the last known path stays.
    if (it->second.kind == PFA_SC_CURRENT_DIR) {
        char16_t full[PFA_NAME_SIZE] = {};
        if (pfa_get_full_name(pfa_get_current_dir(), full) == PFA_OK) {
            it->second.path = full;
        }
    }
    return &it->second;
}

bool SearchIsSep(char16_t c) {
    return c == u';' || c == u' ' || c == u',';
}

// Component names of a comma-separated list, trimmed.
std::vector<std::u16string> SearchNames(const std::u16string& list) {
    std::vector<std::u16string> names;
    size_t at = 0;
    // Each round moves past the comma, so the last one leaves `at` at size + 1 and ends the loop.
    // " A, ,B " gives A and B: only spaces are trimmed, and empty items are dropped.
    while (at <= list.size()) {
        size_t end = list.find(u',', at);
        if (end == std::u16string::npos) {
            end = list.size();
        }
        std::u16string name = list.substr(at, end - at);
        while (!name.empty() && name.front() == u' ') {
            name.erase(0, 1);
        }
        while (!name.empty() && name.back() == u' ') {
            name.pop_back();
        }
        if (!name.empty()) {
            names.push_back(name);
        }
        at = end + 1;
    }
    return names;
}

// Directories of the named components with their kinds, in list order.
std::vector<std::pair<std::u16string, int32_t>> SearchDirs(const std::u16string& list) {
    std::vector<std::pair<std::u16string, int32_t>> dirs;
    // Held for the whole walk, because the loop reads table entries directly. The result is a
    // copy, so the search itself runs without the lock.
    std::lock_guard<std::recursive_mutex> hold(search_lock);
    for (const std::u16string& name : SearchNames(list)) {
        const SearchComponent* c = SearchFind(name);
        // Names that are not in the table are passed over without an error.
        if (c == nullptr) {
            continue;
        }
        if (c->kind == PFA_SC_DIR_ARRAY) {
            if (c->list) {
                for (const std::u16string& path : c->list->paths) {
                    // Each path of an array is reported as a plain directory, so later code never
                    // meets the array kind.
                    dirs.emplace_back(path, PFA_SC_DIR);
                }
            }
        } else if (!c->path.empty()) {
            dirs.emplace_back(c->path, c->kind);
        }
    }
    return dirs;
}

bool SearchExists(pfa* file) {
    const int32_t answer = pfa_access(file, 0);
    // An answer of -1 decides nothing, so any version of the file is looked for instead. Of the
    // other answers, only those above 0 mean that it exists.
    return answer == -1 ? pfa_exists_any_version(file) != 0 : answer > 0;
}

} // namespace

int32_t pfa_search_path_application() {
    static std::once_flag once;
    static int32_t app = -1;
    // Registers the application once, even when several threads get here together; later calls
    // return the same number.
    std::call_once(once, [] { app = ozm_notification_add_application("change_searchpath"); });
    return app;
}

int32_t ozm_search_cmplx_component_set(const char16_t* name, const char16_t* path, int32_t kind,
                                       pfa_dir_array* list) {
    if (name == nullptr || name[0] == 0) {
        return PFA_BAD_ARG;
    }
    const std::u16string text = path ? path : u"";
    if (text.rfind(u"pfainame://", 0) == 0) {
        dbg_order_msg("ozm_search_cmplx_component_set", "passing pfainame Path to search in");
    }
    if (std::u16string(name) == u"USR_OBJECT_DIR" && text.rfind(u"insession:", 0) == 0) {
        dbg_err_crash("ozm_search_cmplx_component_set", "insession obj_dir");
    }
    std::u16string stored = text;
    // Text without a closing separator is resolved to a full directory name. If that fails, the
    // text is stored as given, so a directory that cannot be resolved is still accepted.
    if (!text.empty() && !pfa_text::IsSep(text.back()) && kind != PFA_SC_LIST) {
        char16_t full[PFA_NAME_SIZE] = {};
        if (resolve_dir_full_name(text.c_str(), full)) {
            stored = full;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> hold(search_lock);
        SearchComponent& c = SearchTable()[name];
        c.kind = kind;
        c.path = stored;
        // Only the pointer is stored, so an array passed in must outlive its use by the component.
        c.list = list;
        // An array component set without an array gets one of its own. Setting it again keeps that
        // array and the paths already in it.
        if (kind == PFA_SC_DIR_ARRAY && list == nullptr) {
            if (!c.own_list) {
                c.own_list = std::make_unique<pfa_dir_array>();
            }
            c.list = c.own_list.get();
        }
    }
    if (run_mode_is_active(kSearchTraceMode)) {
        std::printf("ozm_search_cmplx_component_set:\n  %s set to %s\n", SearchMb(name).c_str(),
                    SearchMb(stored).c_str());
    }
    // Called after the lock scope has ended, so listeners that read the table find the new value
    // and do not run under this function's lock.
    ozm_notifications_call_all(pfa_search_path_application(), 0);
    return PFA_OK;
}

int32_t ozm_search_component_set(const char16_t* name, const char16_t* path) {
    return ozm_search_cmplx_component_set(name, path, PFA_SC_DIR, nullptr);
}

const char16_t* search_component_get(const char16_t* name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> hold(search_lock);
    const SearchComponent* c = SearchFind(name);
    // An empty path is reported like an unknown name. The pointer refers to the table's own
    // string, so it holds only until the component is set again or, for the current directory,
    // looked up again.
    return c == nullptr || c->path.empty() ? nullptr : c->path.c_str();
}

bool search_component_lookup(const char16_t* name, int32_t* kind, std::u16string* path,
                             pfa_dir_array** array) {
    if (name == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(search_lock);
    const SearchComponent* c = SearchFind(name);
    if (c == nullptr) {
        return false;
    }
    // Each output may be null. Kind and path are copied out, but the array is the table's own
    // pointer, given only for array components.
    if (kind) {
        *kind = c->kind;
    }
    if (path) {
        *path = c->path;
    }
    if (array) {
        *array = c->kind == PFA_SC_DIR_ARRAY ? c->list : nullptr;
    }
    return true;
}

int32_t set_search_path_list(const char* name, const char16_t* list, int32_t maximum) {
    if (name == nullptr) {
        return PFA_NO_NAME;
    }
    std::lock_guard<std::recursive_mutex> hold(search_lock);
    SearchComponent* c = SearchFind(btk::u16::widen(name));
    if (c == nullptr) {
        return PFA_NO_NAME;
    }
    if (c->kind != PFA_SC_DIR_ARRAY || c->list == nullptr) {
        return 92;
    }
    // Adds to the paths already there and does not replace them. The text is split into several
    // paths, and directories that cannot be resolved are left out. The lock stays held while the
    // array grows.
    return add_path_to_array_low(list, c->list, maximum, 1, 0);
}

// Takes one path off the front of the text and moves the cursor behind it. From "C:/my
// parts",D:/lib the first call gives C:/my parts, the second D:/lib, and the third PFA_EOF with an
// empty token.
int32_t tokenize_path_list(const char16_t** cursor, char16_t* token, int32_t capacity) {
    if (cursor == nullptr || *cursor == nullptr || token == nullptr || capacity < 1) {
        return 92;
    }
    const char16_t* at = *cursor;
    while (*at && SearchIsSep(*at)) {
        ++at;
    }
    if (*at == 0) {
        *cursor = at;
        token[0] = 0;
        return PFA_EOF;
    }
    int32_t n = 0;
    int32_t result = PFA_OK;
    char16_t quote = 0;
    for (; *at; ++at) {
        const char16_t c = *at;
        if (quote == 0 && SearchIsSep(c)) {
            break;
        }
        // Quotes are dropped from the token, and separators inside them are kept. The other quote
        // character counts as ordinary text there, and a closing quote does not end the token, so
        // "a"b gives ab.
        if ((c == u'"' || c == u'\'') && (quote == 0 || quote == c)) {
            quote = quote ? 0 : c;
            continue;
        }
        // One place is kept for the closing zero. With a capacity of 4, abcdef gives abc and the
        // result 1; the cursor still moves past the whole token, so the next call starts at the
        // following one.
        if (n < capacity - 1) {
            token[n++] = c;
        } else {
            result = 1;
        }
    }
    token[n] = 0;
    *cursor = at;
    // A quote left open wins over a cut token, and by then the cursor is at the end of the text.
    return quote ? PFA_INVALID : result;
}

int32_t add_path_to_array_low(const char16_t* text, pfa_dir_array* array, int32_t maximum, int split,
                              int keep_invalid) {
    if (array == nullptr) {
        return 92;
    }
    if (text == nullptr || text[0] == 0) {
        return PFA_OK;
    }
    std::vector<std::u16string> tokens;
    if (split) {
        const char16_t* cursor = text;
        char16_t token[PFA_NAME_SIZE];
        int32_t rc;
        while ((rc = tokenize_path_list(&cursor, token, PFA_NAME_SIZE)) == PFA_OK || rc == 1) {
            tokens.emplace_back(token);
        }
        // An unclosed quote rejects the whole text before the array has been touched.
        if (rc == PFA_INVALID) {
            return rc;
        }
    } else {
        tokens.emplace_back(text);
    }
    bool tried = false;
    bool any = false;
    for (const std::u16string& token : tokens) {
        pfa* dir = pfa_new_dir_from_wname(token.c_str());
        // Relative names are skipped and do not count as tried, so they have no part in the result
        // code below.
        if (dir == nullptr || !pfa_is_absolute(dir)) {
            pfa_free_ozm_file(&dir);
            continue;
        }
        pfa_free_ozm_file(&dir);
        tried = true;
        char16_t full[PFA_NAME_SIZE] = {};
        std::u16string path;
        if (resolve_dir_full_name(token.c_str(), full)) {
            path = full;
            any = true;
        } else if (keep_invalid) {
            if (run_mode_is_active(kSearchTraceMode)) {
                dbg_info_msg("add_path_to_array_low", "storing invalid directory %s",
                             SearchMb(token).c_str());
            }
            path = token;
        } else {
            continue;
        }
        bool present = false;
        for (const std::u16string& p : array->paths) {
            present = present || p == path;
        }
        // Tested before the limit, so a full array still accepts a path it already holds. Such a
        // path does not count against the maximum.
        if (present) {
            continue;
        }
        if (int32_t(array->paths.size()) >= maximum) {
            // Paths added before the limit was reached stay in the array.
            return 78;
        }
        array->paths.push_back(path);
    }
    // The answer 100 means that absolute paths were given but none could be resolved. They have
    // been stored all the same, as keep_invalid asks.
    return keep_invalid && tried && !any ? 100 : PFA_OK;
}

// Returns 1 when the list already covers the path, which tells the caller to skip it. Otherwise
// returns 0, after adding the path if `add` is set.
int add_check_path_match(const char16_t* path, int32_t kind, int add, pfa_path_match* list) {
    if (path == nullptr || list == nullptr) {
        return 0;
    }
    // The current directory counts as a plain directory, so reaching the same path through both
    // kinds is a repeat.
    if (kind == PFA_SC_CURRENT_DIR) {
        kind = PFA_SC_DIR;
    }
    const std::u16string text = path;
    const bool trace = run_mode_is_active(kSearchTraceMode);
    for (const auto& [listed, listed_kind] : list->entries) {
        if (listed == text && listed_kind == kind) {
            if (trace) {
                dbg_info_msg("add_check_path_match", "duplicate: %s %d", SearchMb(text).c_str(), kind);
            }
            return 1;
        }
        // A searched library covers what lies below it: after the library "/lib/", the path
        // "/lib/gears/" is skipped. The size test leaves an identical path of another kind out of
        // this rule.
        if (listed_kind == PFA_SC_LIBRARY && text.size() > listed.size() && text.rfind(listed, 0) == 0) {
            if (trace) {
                dbg_info_msg("add_check_path_match", "subdir of searched db: %s %d", SearchMb(text).c_str(),
                             kind);
            }
            return 1;
        }
    }
    if (add) {
        if (trace) {
            dbg_info_msg("add_check_path_match", "adding: %s %d", SearchMb(text).c_str(), kind);
        }
        list->entries.emplace_back(text, kind);
    }
    return 0;
}

// Works in two directions: null hands out an empty list, and a list passed in is taken back, with
// null returned. The caller must not use a list after giving it back.
pfa_path_match* init_or_clear_path_match_info(pfa_path_match* list) {
    constexpr size_t kPooled = 4;
    static std::mutex lock;
    // Allocated and never deleted, so lists can still be given back while static objects are being
    // destroyed.
    static std::vector<pfa_path_match*>* pool = new std::vector<pfa_path_match*>;
    static bool reported = false;
    std::lock_guard<std::mutex> hold(lock);
    if (list == nullptr) {
        if (pool->empty()) {
            return new pfa_path_match;
        }
        pfa_path_match* taken = pool->back();
        pool->pop_back();
        return taken;
    }
    // Cleared on the way in, so a list taken from the pool is already empty.
    list->entries.clear();
    if (pool->size() < kPooled) {
        pool->push_back(list);
        return nullptr;
    }
    // With 4 lists waiting, a fifth is deleted, and the message appears only the first time this
    // happens.
    if (!reported) {
        reported = true;
        dbg_order_msg("init_or_clear_path_match_info", "collected %d arrays, more than expected!",
                      static_cast<int>(pool->size() + 1));
    }
    delete list;
    return nullptr;
}

int pdm_workspace_defined() {
    return search_component_get(u"PDM_WORKSPACE") != nullptr ? 1 : 0;
}

int32_t pfa_search_fopen(pfa* file, const char16_t* components, const char* mode, int32_t version) {
    if (!pfa_is_valid(file) || mode == nullptr) {
        return PFA_INVALID;
    }
    // A file that names its own location is opened there, and the components are not consulted.
    if (pfa_has_location_part(file, nullptr)) {
        return pfa_fopen_mb(file, version > 0 ? PFA_VERS_AS_NAMED : PFA_VERS_HIGHEST, mode) == PFA_OK ? 0 : 1;
    }
    const auto dirs = SearchDirs(components ? components : u"");
    if (dirs.empty()) {
        return PFA_NOT_FOUND;
    }
    if (version > 0) {
        file->version = int16_t(version);
    }
    const bool writing = mode[0] == 'w';
    // When writing, a given version is still set on the file, but the open asks for the highest.
    const int32_t request = writing || version <= 0 ? PFA_VERS_HIGHEST : PFA_VERS_AS_NAMED;
    for (const auto& dir : dirs) {
        pfa* scratch = pfa_new_dir_from_wname(dir.first.c_str());
        if (scratch == nullptr) {
            continue;
        }
        // Each try puts the directory's location on the caller's file. After a success the file
        // names the place where it was opened; after a failure it keeps the last directory tried.
        pfa_copy_location(scratch, file);
        pfa_free_ozm_file(&scratch);
        if (run_mode_is_active(kSearchTraceMode)) {
            char16_t full[PFA_NAME_SIZE] = {};
            pfa_get_full_name(file, full);
            std::printf("pfa_search_fopen %d : opening %s\n", writing ? 1 : 2,
                        btk::u16::narrow(full).c_str());
        }
        if (pfa_fopen_mb(file, request, mode) == PFA_OK) {
            return 0;
        }
    }
    return 1;
}

int ozm_perform_search_no_ver(const char16_t* name, const char16_t* ext, const char* components, int lower,
                              char16_t* output, int mark) {
    if (name == nullptr || name[0] == 0 || (ext && ext[0] != u'.') || components == nullptr ||
        components[0] == 0 || output == nullptr) {
        dbg_info_msg("ozm_perform_search_no_ver", "invalid input arguments\n");
        return 0;
    }
    char16_t location[PFA_NAME_SIZE] = {}, instance[PFA_NAME_SIZE] = {}, generic[PFA_NAME_SIZE] = {};
    char16_t own_ext[PFA_NAME_SIZE] = {}, version[PFA_NAME_SIZE] = {};
    generic_parse_filename(name, location, instance, generic, own_ext, version);
    std::u16string given_ext = ext ? ext + 1 : u"";
    if (location[0]) {
        pfa* where = pfa_new_dir_from_wname(location);
        // A name with an absolute location is answered at once, without checking that the file
        // exists. A location that cannot be made into a directory is treated the same way, while a
        // relative one is searched for below each directory.
        const bool absolute = where == nullptr || pfa_is_absolute(where);
        pfa_free_ozm_file(&where);
        if (absolute) {
            std::u16string result = name;
            // The given extension is added only when the name has none of its own.
            if (own_ext[0] == 0 && ext) {
                result += ext;
            }
            btk::u16::copy(output, PFA_NAME_SIZE, btk::u16::view(result.c_str()));
            return 1;
        }
    }
    std::u16string use_ext = given_ext;
    // Also true when no extension was passed but the name has one; the name's own is then used. If
    // both are given and differ, the search fails in any run mode other than 0, and the name's
    // extension wins in mode 0.
    if (own_ext[0] && std::u16string(own_ext) != given_ext) {
        dbg_info_msg("ozm_perform_search_no_ver", "extension mismatch.\n");
        if (ext && run_mode_get() != 0) {
            return 0;
        }
        use_ext = own_ext;
    }
    // An instance is written with its generic in angle brackets, as in bolt<screw>; a plain name
    // is the generic alone.
    std::u16string base = instance[0] ? std::u16string(instance) + u"<" + generic + u">" : generic;
    if (lower) {
        for (char16_t& c : base) {
            c = btk::u16::lower(c);
        }
        for (char16_t& c : use_ext) {
            c = btk::u16::lower(c);
        }
    }
    // For the name box, extension prt and version 3 the tail becomes "box.prt.3". Empty parts add
    // no dot.
    std::u16string tail = base;
    if (!use_ext.empty()) {
        tail += u"." + use_ext;
    }
    if (version[0]) {
        tail += u"." + std::u16string(version);
    }
    const pfa_path_match_lease searched;
    for (const auto& dir : SearchDirs(btk::u16::widen(components))) {
        // A directory named by two components is tried once, and directories below a library
        // already searched are skipped.
        if (add_check_path_match(dir.first.c_str(), dir.second, 1, searched.get())) {
            continue;
        }
        // The parts are joined as they stand, without a separator between them: "/lib/", "gears/"
        // and "box.prt" give "/lib/gears/box.prt".
        const std::u16string candidate = dir.first + location + tail;
        pfa* file = pfa_new_file_from_wname(candidate.c_str());
        if (file == nullptr) {
            continue;
        }
        if (use_ext.empty()) {
            file->obj_type = PFA_TYPE_UNKNOWN_EXT;
        }
        if (mark) {
            pfa_set_search_mark(file, 1);
        }
        const bool found = SearchExists(file);
        // The output is written only for a hit, so after a return of 0 it holds what the caller
        // had there. The full name must be taken before the object is freed.
        if (found) {
            pfa_get_full_name(file, output);
        }
        pfa_free_ozm_file(&file);
        if (found) {
            return 1;
        }
    }
    return 0;
}
