#include "plugin_runtime/pfu_paths.h"

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/sys_info.h"
#include "plugin_runtime/detail/aside_name.h"
#include "plugin_runtime/detail/pfu_native.h"
#include "plugin_runtime/string_arrays.h"
#include "plugin_runtime/sys_services.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

struct PFU_Dir {
    fs::directory_iterator next; // the entry the next read delivers
};

namespace {

int g_dir_mode = 0755;
int g_file_mode = 0644;

bool is_separator(char c) {
    return c == '|' || c == '\\' || c == '/';
}

bool has_drive(const char* path) {
    return std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

// Copies a name into a path buffer; a name that does not fit is reported and leaves the copy empty.
void copy_bounded(char* out, const char* name, int size = PFU_PATH_SIZE) {
    out[0] = '\0';
    if (name == nullptr) {
        return;
    }
    if (static_cast<int>(std::strlen(name)) >= size) {
        fatal_error("WSTRCOPY_X", "OVERFLOW.");
        return;
    }
    std::strcpy(out, name);
}

} // namespace

std::string plugin_runtime_detail::pfu_native_name(const char* name) {
    char copy[PFU_PATH_SIZE];
    copy_bounded(copy, name);
    std::string out = copy;
    std::replace_if(out.begin(), out.end(), is_separator, '/');
    if (has_drive(out.c_str())) {
        std::string root = sys_drive_root(static_cast<char16_t>(out[0]));
        if (root.empty()) {
            return {};
        }
        std::string rest = out.substr(2);
        if (!root.empty() && root.back() == '/' && !rest.empty() && rest.front() == '/') {
            rest.erase(0, 1);
        }
        out = root + (rest.empty() || rest.front() == '/' || root.back() == '/' ? "" : "/") + rest;
    }
    return out;
}

namespace {

std::string native(const char* name) {
    return plugin_runtime_detail::pfu_native_name(name);
}

int status_of(const std::error_code& error) {
    return pfu_errno_status(error.value());
}

int system_result(int result) {
    return result == 0 ? 1 : pfu_errno_status(errno);
}

int status_of_stat(const fs::file_status& status, const std::error_code& error) {
    if (status.type() == fs::file_type::not_found) {
        return 5;
    }
    return error ? status_of(error) : 1;
}

bool is_real_directory(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

void write_all(PF_File_Ptr to, const char* data, int length, int* status) {
    if (*status == 1 && length > 0) {
        *status = pfu_fwrite(to, length, data);
    }
}

// Opens the source for reading and makes the target anew, both binary with 512-byte buffers.
int open_pair(const char* source, const char* target, PF_File_Ptr* from, PF_File_Ptr* to) {
    int status = pfu_fopen(source, 1, PFU_BINARY, 512, from);
    if (status != 1) {
        return status;
    }
    status = pfu_fopen(target, 6, PFU_BINARY, 512, to);
    if (status != 1) {
        pfu_fclose(from);
    }
    return status;
}

// The first failure, else the status of closing the target.
int close_pair(PF_File_Ptr* from, PF_File_Ptr* to, int status) {
    pfu_fclose(from);
    const int closed = pfu_fclose(to);
    return status != 1 ? status : closed;
}

// 1 when the name can be looked at and the fact holds, else 0.
int fact_holds(const char* name, int pfu_stat_info::*fact) {
    pfu_stat_info facts{};
    return pfu_stat(name, &facts) == 1 && facts.*fact != 0 ? 1 : 0;
}

} // namespace

extern "C" {

int pfu_path_to_neutral(char* path) {
    char* p = path;
    for (; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t') {
            return 0;
        }
        if (*p == '/' || *p == '\\') {
            *p = '|';
        }
    }
    if (p != path && p[-1] == '|') {
        p[-1] = '\0';
    }
    return 1;
}

void pfu_path_to_native(char* path, int type) {
    if (type != 3 && type != 4) {
        return;
    }
    std::replace(path, path + std::strlen(path), '|', type == 3 ? '/' : '\\');
}

int pfu_split_path(const char* name, char* directory, char* base_name) {
    char copy[PFU_PATH_SIZE];
    copy_bounded(copy, name);
    char* last = nullptr;
    for (char* p = copy; *p != '\0'; ++p) {
        if (is_separator(*p)) {
            last = p;
        }
    }
    std::string dir;
    const char* base = copy;
    int status = 1;
    if (last != nullptr) {
        base = last + 1;
        const bool root = last == copy || last[-1] == ':';
        dir.assign(copy, static_cast<size_t>(last - copy) + (root ? 1 : 0));
        if (root && *base == '\0') {
            status = 29;
        }
    }
    if (directory != nullptr) {
        std::strcpy(directory, dir.c_str());
    }
    if (base_name != nullptr) {
        std::strcpy(base_name, base);
    }
    return status;
}

int pfu_split_path_cwd(const char* name, char* directory, char* base_name) {
    const int status = pfu_split_path(name, directory, base_name);
    if (directory != nullptr && directory[0] == '\0') {
        const int cwd = pfu_getcwd(directory);
        if (cwd != 1) {
            return cwd;
        }
    }
    return status;
}

const char* pfu_basename(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (is_separator(*p)) {
            base = p + 1;
        }
    }
    return base;
}

int pfu_cat_path(const char* first, const char* second, char* out) {
    const size_t a = first != nullptr ? std::strlen(first) : 0;
    const size_t b = second != nullptr ? std::strlen(second) : 0;
    out[0] = '\0';
    if (a + b + 1 > PFU_PATH_SIZE - 1) {
        level_error("pfu_cat_path", 'A', "Overflow!");
        return 0;
    }
    std::string joined(first != nullptr ? first : "");
    if (a > 0 && b > 0) {
        if (is_separator(joined.back())) {
            joined.pop_back();
        }
        joined += '|';
    }
    joined += second != nullptr ? second : "";
    std::strcpy(out, joined.c_str());
    return 1;
}

int pfu_abs_path(char* path) {
    pfu_path_to_neutral(path);
    if (has_drive(path)) {
        if (path[2] != '|') {
            fatal_error("pfu_abs_path", "relative paths of the form 'd:rel_path' are not recognized.");
        }
        return 1;
    }
    return path[0] == '|' ? 1 : 0;
}

int pfu_make_abs_path(const char* name, char* out) {
    char copy[PFU_PATH_SIZE];
    copy_bounded(copy, name);
    if (pfu_abs_path(copy) == 1) {
        std::strcpy(out, copy);
        return 1;
    }
    char cwd[PFU_PATH_SIZE];
    const int status = pfu_getcwd(cwd);
    if (status != 1) {
        out[0] = '\0';
        return status;
    }
    pfu_cat_path(cwd, copy, out);
    return 1;
}

int pfu_is_parent_path(const char* child, const char* parent, char* remainder) {
    if (child == nullptr || *child == '\0') {
        fatal_error("pfu_is_parent_path", "child path cannot be empty.");
        return 0;
    }
    char c[PFU_PATH_SIZE];
    char p[PFU_PATH_SIZE];
    copy_bounded(c, child);
    copy_bounded(p, parent);
    pfu_path_to_neutral(c);
    if (p[0] != '\0') {
        pfu_path_to_neutral(p);
    }
    const size_t lc = std::strlen(c);
    const size_t lp = std::strlen(p);
    const bool contains =
        lc >= lp && std::strncmp(c, p, lp) == 0 && (lp == 0 || lp == lc || p[lp - 1] == '|' || c[lp] == '|');
    if (contains && remainder != nullptr) {
        const char* rest = c + lp;
        if (lp > 0 && *rest == '|') {
            ++rest;
        }
        std::strcpy(remainder, rest);
    }
    return contains ? 1 : 0;
}

int pfu_getcwd(char* out) {
    out[0] = '\0';
    if (btk_getcwd(out, PFU_PATH_SIZE) == nullptr) {
        const int status = pfu_errno_status(errno);
        out[0] = '\0';
        return status;
    }
    pfu_path_to_neutral(out);
    return 1;
}

int pfu_chdir(const char* name) {
    return system_result(btk_chdir(native(name).c_str()));
}

int pfu_mkdir(const char* name) {
    return system_result(btk_mkdir(native(name).c_str()));
}

int pfu_rmdir(const char* name) {
    return system_result(btk_rmdir(native(name).c_str()));
}

int pfu_remove_file(const char* name) {
    return system_result(btk_unlink(native(name).c_str()));
}

int pfu_remove_file_checked(const char* name, int check) {
    if (check != 0) {
        char parent[PFU_PATH_SIZE];
        int mode = 0;
        int changed = 0;
        const int status = pfu_parent_access(name, 0, parent, &mode, &changed);
        if (status != 1) {
            return status;
        }
    }
    const int status = pfu_remove_file(name);
    return status == 5 ? 1 : status;
}

int pfu_remove_tree(const char* name, int recursive, int check) {
    if (check != 0) {
        char parent[PFU_PATH_SIZE];
        int mode = 0;
        int changed = 0;
        int status = pfu_parent_access(name, 0, parent, &mode, &changed);
        if (status != 1 && status != 2) {
            return status;
        }
        status = pfu_chmod_checked(name, g_dir_mode, 0);
        if (status != 1 && status != 2) {
            return status;
        }
    }
    if (recursive != 0) {
        char** entries = nullptr;
        if (pfu_dir_list(name, nullptr, &entries) == 1) {
            for (int32_t i = 0; i < xar_count(&entries); ++i) {
                char path[PFU_PATH_SIZE];
                if (pfu_cat_path(name, entries[i], path) != 1) {
                    continue;
                }
                // A link to a folder is removed as a link; its target is not emptied.
                if (is_real_directory(native(path))) {
                    pfu_remove_tree(path, 1, check);
                } else {
                    pfu_remove_file_checked(path, check);
                }
            }
            str_xar_free(&entries);
        }
    }
    const int status = pfu_rmdir(name);
    return status == 5 ? 1 : status;
}

int pfu_make_path(const char* name, int create_parents, int check) {
    pfu_stat_info facts{};
    if (pfu_stat(name, &facts) == 1) {
        return facts.is_directory != 0 ? 1 : 14;
    }
    if (create_parents != 0) {
        char parent[PFU_PATH_SIZE];
        if (pfu_split_path_cwd(name, parent, nullptr) == 1 && std::strcmp(parent, name) != 0) {
            const int status = pfu_make_path(parent, 1, check);
            if (status != 1) {
                return status;
            }
        }
    }
    if (check != 0) {
        char parent[PFU_PATH_SIZE];
        int mode = 0;
        int changed = 0;
        const int status = pfu_parent_access(name, g_dir_mode, parent, &mode, &changed);
        if (status != 1) {
            return status;
        }
    }
    const int status = pfu_mkdir(name);
    return status == 7 ? 1 : status;
}

int pfu_copy_contents(const char* source, const char* target) {
    PF_File_Ptr from = nullptr;
    PF_File_Ptr to = nullptr;
    const int status = open_pair(source, target, &from, &to);
    if (status != 1) {
        return status;
    }
    return close_pair(&from, &to, pfu_fcopy(from, to, -1, nullptr));
}

int pfu_copy_file(const char* source, const char* target, int check) {
    char from[PFU_PATH_SIZE];
    char to[PFU_PATH_SIZE];
    copy_bounded(from, source);
    copy_bounded(to, target);
    pfu_path_to_neutral(from);
    pfu_path_to_neutral(to);
    pfu_stat_info source_facts{};
    pfu_stat_info target_facts{};
    int status = pfu_stat(from, &source_facts);
    if (status != 1) {
        return status;
    }
    const int target_status = pfu_stat(to, &target_facts);
    if (target_status != 1 && target_status != 5) {
        return target_status;
    }
    if (check != 0) {
        if (source_facts.is_directory != 0) {
            return 16;
        }
        status = pfu_chmod_checked(from, g_file_mode, 0);
        if (status != 1 && status != 2) {
            return status;
        }
        if (target_status == 5) {
            char parent[PFU_PATH_SIZE];
            int mode = 0;
            int changed = 0;
            status = pfu_parent_access(to, g_file_mode, parent, &mode, &changed);
            if (status != 1) {
                return status;
            }
        } else if (target_facts.is_directory != 0) {
            return 16;
        }
    }
    return pfu_copy_contents(from, to);
}

int pfu_rename_low(const char* old_name, const char* new_name, int ignored) {
    (void)ignored;
    return system_result(btk_rename(native(old_name).c_str(), native(new_name).c_str()));
}

int pfu_rename(const char* old_name, const char* new_name, int ignored, int check) {
    if (check != 0) {
        char parent[PFU_PATH_SIZE];
        int mode = 0;
        int changed = 0;
        for (const char* name : {old_name, new_name}) {
            const int status = pfu_parent_access(name, 0, parent, &mode, &changed);
            if (status != 1) {
                return status;
            }
        }
    }
    pfu_stat_info facts{};
    int status = pfu_stat(old_name, &facts);
    if (status != 1) {
        return status;
    }
    const std::string target = native(new_name);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(target, error))) {
        return pfu_rename_low(old_name, new_name, ignored);
    }
    // The old target is parked aside until the source stands in its place, so a failed move loses
    // neither.
    const std::string aside = plugin_runtime_detail::aside_name(target);
    if (aside.empty()) {
        return 7;
    }
    status = system_result(btk_rename(target.c_str(), aside.c_str()));
    if (status != 1) {
        return status;
    }
    status = pfu_rename_low(old_name, new_name, ignored);
    if (status != 1) {
        // When even this fails the old target stays under its aside name.
        btk_rename(aside.c_str(), target.c_str());
        return status;
    }
    if (is_real_directory(aside)) {
        pfu_remove_tree(aside.c_str(), 1, check);
    } else {
        pfu_remove_file(aside.c_str());
    }
    return 1;
}

int pfu_replace_string(const char* old_text, const char* new_text, const char* source, const char* target) {
    constexpr int kWindow = 512;
    const int old_length = static_cast<int>(std::strlen(old_text));
    const int new_length = static_cast<int>(std::strlen(new_text));
    if (old_length >= kWindow) {
        fatal_error("pfu_replace_string", "string is too long");
        return 4;
    }
    PF_File_Ptr from = nullptr;
    PF_File_Ptr to = nullptr;
    int status = open_pair(source, target, &from, &to);
    if (status != 1) {
        return status;
    }
    char window[kWindow];
    int carry = 0;
    while (status == 1) {
        int got = 0;
        const int read = pfu_fread(from, kWindow - 1 - carry, &got, window + carry);
        if (read != 1 && read != 3) {
            status = read;
            break;
        }
        if (got == 0) {
            write_all(to, window, carry, &status);
            break;
        }
        window[carry + got] = '\0';
        const char* p = window;
        // An empty old text occurs nowhere; the file is copied as it is.
        for (const char* hit; old_length > 0 && (hit = std::strstr(p, old_text)) != nullptr;
             p = hit + old_length) {
            write_all(to, p, static_cast<int>(hit - p), &status);
            write_all(to, new_text, new_length, &status);
        }
        const int rest = static_cast<int>(std::strlen(p));
        const int keep = rest < old_length ? rest : std::max(old_length - 1, 0);
        write_all(to, p, rest - keep, &status);
        std::memmove(window, p + rest - keep, static_cast<size_t>(keep));
        carry = keep;
    }
    return close_pair(&from, &to, status);
}

int pfu_dir_open(const char* name, PFU_Dir** reader) {
    *reader = nullptr;
    std::error_code error;
    fs::directory_iterator first(native(name), error);
    if (error) {
        return 5;
    }
    *reader = new PFU_Dir{std::move(first)};
    return 1;
}

int pfu_dir_read(PFU_Dir* reader, char* name) {
    name[0] = '\0';
    if (reader->next == fs::directory_iterator()) {
        return 3;
    }
    copy_bounded(name, reader->next->path().filename().c_str());
    std::error_code error;
    reader->next.increment(error);
    return error ? status_of(error) : 1;
}

int pfu_dir_read_match(PFU_Dir* reader, const char* pattern, char* name) {
    int status = 1;
    while ((status = pfu_dir_read(reader, name)) == 1) {
        if (pattern == nullptr || *pattern == '\0' || str_wild_match(name, pattern) != 0) {
            return 1;
        }
    }
    return status;
}

int pfu_dir_close(PFU_Dir** reader) {
    if (reader == nullptr || *reader == nullptr) {
        return 2;
    }
    delete *reader;
    *reader = nullptr;
    return 1;
}

int pfu_dir_list(const char* directory, const char* pattern, char*** names) {
    *names = nullptr;
    PFU_Dir* reader = nullptr;
    int status = pfu_dir_open(directory, &reader);
    if (status != 1) {
        return status;
    }
    auto* list = static_cast<char**>(xar_alloc(0, sizeof(char*), 4));
    char name[PFU_PATH_SIZE];
    while ((status = pfu_dir_read_match(reader, pattern, name)) == 1) {
        str_xar_insert(&list, -1, name);
    }
    pfu_dir_close(&reader);
    if (status != 3) {
        str_xar_free(&list);
        return status;
    }
    *names = list;
    return 1;
}

int pfu_walk_tree(const char* path, pfu_walk_fn callback, void* user_data) {
    pfu_stat_info facts{};
    int status = pfu_stat(path, &facts);
    if (status != 1) {
        return status;
    }
    callback(user_data, path, &facts, facts.is_directory != 0 ? g_dir_mode : g_file_mode);
    if (facts.is_directory == 0 || facts.is_link != 0) {
        return 1;
    }
    status = pfu_chmod_checked(path, g_dir_mode, 0);
    if (status != 1 && status != 2) {
        return status;
    }
    char** entries = nullptr;
    status = pfu_dir_list(path, nullptr, &entries);
    if (status != 1) {
        return status;
    }
    for (int32_t i = 0; i < xar_count(&entries); ++i) {
        char entry[PFU_PATH_SIZE];
        if (pfu_cat_path(path, entries[i], entry) == 1) {
            pfu_walk_tree(entry, callback, user_data);
        }
    }
    str_xar_free(&entries);
    return 1;
}

int pfu_stat(const char* name, pfu_stat_info* facts) {
    const std::string path = native(name);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    const int result = status_of_stat(status, error);
    if (result != 1 || facts == nullptr) {
        return result;
    }
    *facts = {};
    facts->is_directory = fs::is_directory(status) ? 1 : 0;
    facts->can_read = btk_access(path.c_str(), kBtkAccessRead) == 0 ? 1 : 0;
    facts->can_write = btk_access(path.c_str(), kBtkAccessWrite) == 0 ? 1 : 0;
    facts->can_execute = btk_access(path.c_str(), kBtkAccessExecute) == 0 ? 1 : 0;
    facts->is_link = fs::is_symlink(fs::symlink_status(path, error)) ? 1 : 0;
    const auto written = fs::last_write_time(path, error);
    if (!error) {
        facts->modification_time = std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::file_clock::to_sys(written).time_since_epoch())
                                       .count();
    }
    if (fs::is_regular_file(status)) {
        facts->size = static_cast<int32_t>(fs::file_size(path, error));
    }
    // The file's owner is not read here; like the process's ids it counts as 0.
    facts->owner_class = user_id_get() == 0 ? 6 : group_id_get() == 0 ? 3 : 0;
    return 1;
}

int pfu_is_dir(const char* name) {
    return fact_holds(name, &pfu_stat_info::is_directory);
}

int pfu_is_link(const char* name) {
    return fact_holds(name, &pfu_stat_info::is_link);
}

int pfu_is_readable(const char* name) {
    return fact_holds(name, &pfu_stat_info::can_read);
}

int pfu_is_writable(const char* name) {
    return fact_holds(name, &pfu_stat_info::can_write);
}

int pfu_is_executable(const char* name) {
    return fact_holds(name, &pfu_stat_info::can_execute);
}

int pfu_file_size(const char* name, int32_t* size) {
    pfu_stat_info facts{};
    const int status = pfu_stat(name, &facts);
    *size = status == 1 ? facts.size : 0;
    return status;
}

int pfu_set_file_time(const char* name, int64_t time) {
    const std::timespec times[2] = {{static_cast<std::time_t>(time), 0}, {static_cast<std::time_t>(time), 0}};
    return system_result(btk_utimens(native(name).c_str(), times));
}

int pfu_chmod(const char* name, int mode, int mask) {
    (void)mode; // modes are not applied on this system
    (void)mask;
    const int status = pfu_stat(name, nullptr);
    return status == 1 ? 2 : status;
}

int pfu_chmod_checked(const char* name, int mode, int mask) {
    return pfu_chmod(name, mode, mask);
}

int pfu_parent_access(const char* name, int mode, char* parent, int* parent_mode, int* changed) {
    (void)mode;
    *changed = 0;
    *parent_mode = g_dir_mode;
    const int split = pfu_split_path_cwd(name, parent, nullptr);
    if (split != 1 && split != 29) {
        return split;
    }
    return pfu_stat(parent, nullptr);
}

int pfu_get_computer_name(char* out, int size) {
    if (sys_get_host_name(out, size) == 0 && out[0] != '\0') {
        return 1;
    }
    copy_bounded(out, "UnknownComputer", size);
    return 0;
}

int pfu_get_user_name(char* out, int size) {
    btkString name;
    if (btk_user_name(&name) == 1 && static_cast<int>(std::strlen(name.c_str())) < size) {
        std::strcpy(out, name.c_str());
        return 1;
    }
    copy_bounded(out, "UnknownUser", size);
    return 0;
}

void pfu_get_path(PF_File_Ptr stream, char* out) {
    out[0] = '\0';
    if (stream == nullptr || stream->type != PFU_DISK_FILE || stream->path == nullptr) {
        fatal_error("pfu_get_path", "Not a disk file.");
        return;
    }
    copy_bounded(out, stream->path);
}

void pfu_set_default_modes(int dir_mode, int file_mode) {
    g_dir_mode = dir_mode;
    g_file_mode = file_mode;
}

int pfu_get_dir_mode() {
    return g_dir_mode;
}

int pfu_get_file_mode() {
    return g_file_mode;
}

} // extern "C"
