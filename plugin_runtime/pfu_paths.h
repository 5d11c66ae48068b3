// The path and file half of the pfu layer: the neutral path form ("|" between folders, an absolute path
// begins with "|" or a drive letter, ":" and "|"), its conversions, splitting and joining, parent tests,
// directory reading, making and removing trees, copying, renaming and rewriting files, file facts and
// the computer and user names. Calls answer a pfu status (1 is success) unless said otherwise.
#pragma once

#include "plugin_runtime/pfu_streams.h"

#include <cstdint>

// Path buffers of the layer hold this many bytes.
inline constexpr int PFU_PATH_SIZE = 256;

struct pfu_stat_info {
    int is_directory;
    int can_read;
    int can_write;
    int can_execute;
    int is_link;
    int64_t modification_time; // seconds since 1970
    int32_t size;
    int owner_class; // 6 the process's user, 3 its group, 0 others
};

struct PFU_Dir;

// Called for the path itself first, then for each entry below it.
typedef void (*pfu_walk_fn)(void* user_data, const char* path, const pfu_stat_info* facts, int mode);

extern "C" {

// 0 when a blank or TAB stopped the conversion (the part before it is converted), else 1.
int pfu_path_to_neutral(char* path);
// Type 3 gives "/", type 4 "\"; other types leave the text.
void pfu_path_to_native(char* path, int type);
// 29 for a root without a name after it; a root keeps its separator in the directory.
int pfu_split_path(const char* name, char* directory, char* base_name);
int pfu_split_path_cwd(const char* name, char* directory, char* base_name);
const char* pfu_basename(const char* path);
// 0 (empty output) when the two do not fit one path buffer.
int pfu_cat_path(const char* first, const char* second, char* out);
// Normalises in place; 1 absolute, 0 relative.
int pfu_abs_path(char* path);
int pfu_make_abs_path(const char* name, char* out);
// 1 when `parent` contains `child`; `remainder` gets the child's path below it.
int pfu_is_parent_path(const char* child, const char* parent, char* remainder);
int pfu_getcwd(char* out);

int pfu_chdir(const char* name);
int pfu_mkdir(const char* name);
int pfu_rmdir(const char* name);
int pfu_remove_file(const char* name);
// A missing file counts as removed.
int pfu_remove_file_checked(const char* name, int check);
// Links are removed, never followed; a missing folder counts as removed.
int pfu_remove_tree(const char* name, int recursive, int check);
// 14 when the name is something other than a folder.
int pfu_make_path(const char* name, int create_parents, int check);
int pfu_copy_contents(const char* source, const char* target);
int pfu_copy_file(const char* source, const char* target, int check);
int pfu_rename_low(const char* old_name, const char* new_name, int ignored);
// An existing target is renamed aside and removed only once the source is in its place.
int pfu_rename(const char* old_name, const char* new_name, int ignored, int check);
// Rewrites `source` into `target` with every `old_text` replaced by `new_text`.
int pfu_replace_string(const char* old_text, const char* new_text, const char* source, const char* target);

// 5 when the folder cannot be read; reads give 3 after the last entry and never "." or "..".
int pfu_dir_open(const char* name, PFU_Dir** reader);
int pfu_dir_read(PFU_Dir* reader, char* name);
// "*" any run, "?" any one character; an empty or null pattern matches every name.
int pfu_dir_read_match(PFU_Dir* reader, const char* pattern, char* name);
int pfu_dir_close(PFU_Dir** reader);
// A new string array (free with str_xar_free) of the matching names.
int pfu_dir_list(const char* directory, const char* pattern, char*** names);
// Links to folders are visited, not entered.
int pfu_walk_tree(const char* path, pfu_walk_fn callback, void* user_data);

int pfu_stat(const char* name, pfu_stat_info* facts);
int pfu_is_dir(const char* name);
int pfu_is_link(const char* name);
int pfu_is_readable(const char* name);
int pfu_is_writable(const char* name);
int pfu_is_executable(const char* name);
int pfu_file_size(const char* name, int32_t* size);
// Access and modification time, seconds since 1970.
int pfu_set_file_time(const char* name, int64_t time);
// Modes are not applied here: 2 for an existing file.
int pfu_chmod(const char* name, int mode, int mask);
int pfu_chmod_checked(const char* name, int mode, int mask);
int pfu_parent_access(const char* name, int mode, char* parent, int* parent_mode, int* changed);

// 1 with the system's name, 0 with "UnknownComputer" / "UnknownUser".
int pfu_get_computer_name(char* out, int size);
int pfu_get_user_name(char* out, int size);
void pfu_get_path(PF_File_Ptr stream, char* out);
void pfu_set_default_modes(int dir_mode, int file_mode);
int pfu_get_dir_mode();
int pfu_get_file_mode();
}
