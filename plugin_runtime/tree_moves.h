// Moving files and folder trees by name. A folder move that would replace an existing target first
// renames the target aside and drops it only once the source is in place, so a failed move loses
// nothing.
#pragma once

#include <cstdint>

extern "C" {

// The file layer's status of the move; 9 when a name cannot be parsed.
int32_t file_move_by_name(const char* old_name, const char* new_name);
int32_t dir_move_by_name(const char* old_name, const char* new_name);
// 1 when the folder was removed (recursively with `recursive`).
int dir_delete_by_name(const char* name, int recursive);
int dir_delete_by_name_w(const char16_t* name, int recursive);
// 1 when the folder was removed with everything below it; with `force` entries without write access
// are made writable first.
int dir_delete_by_name2(const char* name, int force);
// Renames one file, or with the version part ".*" every version 1 to the highest to the same version
// of the new name (an unversioned old file becomes version 1); stops at the first failed rename.
// 1 when every rename succeeded, else 0.
int File_rename(const char16_t* old_name, const char16_t* new_name);
}
