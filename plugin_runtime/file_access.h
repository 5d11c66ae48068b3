// Operations the plug-in's file-access layer has beyond the launcher's: renaming, deleting and copying
// files with their versions, and a per-object extension slot for the wrapper location.
#pragma once

#include "pfa/pfa.h"

#include <cstdint>

extern "C" {

// Gives the object a fresh name in its own folder (the temporary folder when it may not write there)
// with the extension of the object type, and that type; a folder type ends in "/". The name is
// created, so no other process takes it first.
int32_t pfa_make_unique_name(pfa* file, int32_t type);
// Inserts every name of the growable array into the process's file list, then frees the array; a
// name already there is reported ("duplicate name? %s") and freed.
void pfac_filelist_set(char** names);

// The value in the object's extension slot; 2 when the slot cannot be had.
int32_t pfa_ext_slot_get(pfa* file, void** value);
int32_t pfa_ext_slot_set(pfa* file, void* value);

// Version modes: 0 the object as it is, 1 its highest version, 2 to a new version of the new name,
// 3 every existing version to the same version of the new name. The new name is a file name with
// its extension, in the object's folder.
int32_t pfa_rename(pfa* file, const char16_t* new_name, int32_t version_mode);
// What a batch rename hands the location's PfaRenameFiles (as its first pointer): the objects, now
// under their new names, their old and new full names, and the caller's out argument.
struct pfa_rename_request {
    int32_t count;
    pfa* const* files;
    const char16_t* const* old_names;
    const char16_t* const* new_names;
    void* out;
};
// Renames the objects, all of one location type, at once: 0 for none; 14 when the first object's
// location offers no batch rename, 9 for objects of other location types, 4 for a refused new name;
// else the location's answer.
int32_t pfa_rename_batch(pfa* const* files, int32_t count, const char16_t* const* new_names, void* out);
// Modes: 0 the object's version, 1 the highest, 3 every version.
int32_t pfa_delete_versions(pfa* file, int32_t mode);
// Events of the "ctpfa" notification application after a move and a copy; the listeners are
// called with the source and the destination as the caller gave them.
enum : int32_t {
    PFA_EVENT_FILE_MOVED = 8,
    PFA_EVENT_FILE_COPIED = 9,
};
typedef void (*pfa_transfer_hook)(int32_t id, void* data, pfa* source, pfa* destination);

// The raw flag: no text conversion, also for a stream already open. 0, 9 for a directory, 11 invalid.
int32_t pfa_set_raw(pfa* file);
int pfa_is_raw(const pfa* file);
// Source modes: 0 as named, 1 the highest version; destination modes 0 as named, 1 its highest, 2 a
// new version. A destination folder receives the file under the source's name.
int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* destination, int32_t destination_mode);

// The target relative to the directory ("../c/d.txt", "./b/") in at most 260 bytes; 4 with the
// target's full name when the two share no location, 6 when the text would be too long.
int32_t pfa_generate_relative_path(pfa* directory, pfa* target, char* out);
// Copies count bytes between two open objects in pieces of at most 4096 bytes, then flushes.
int32_t pfa_copy_bytes(pfa* source, pfa* destination, int64_t count);
// Writes one piece to the destination; a transform of the stream copy.
typedef int32_t (*pfa_copy_transform_fn)(pfa* destination, const char* bytes, int32_t count);
// Copies the rest of the open source into the open destination (through the transform when given)
// and closes the source.
int32_t pfa_copy_stream(pfa* source, pfa* destination, pfa_copy_transform_fn transform);
int32_t pfa_copy_open_files(pfa* source, pfa* destination);
// Renames within one location type, else copies and deletes the source.
int32_t pfa_move_file(pfa* source, pfa* destination);
int32_t pfa_get_properties_url(pfa* file, char16_t* url);
int32_t pfa_loc_uses_inst_index(pfa* file);

// What the location methods below are handed: the caller's words and outs, unchanged.
struct pfa_category_request {
    void* first;
    void* second;
    char16_t*** labels; // growable array of wide texts (getmem)
    int32_t* default_index;
};
struct pfa_content_request {
    char16_t*** names; // growable array of wide texts (getmem)
    int32_t** kinds;   // growable int array
    int32_t* count;
    int32_t* default_index;
};
// The category labels of a file type from the location.
int32_t pfa_type_category_labels(pfa* file, void* first, int32_t type, void* second, char16_t*** labels,
                                 int32_t* default_index);
// The content names of a file (names, their kinds, count and default) from the location.
int32_t pfa_get_content_names(pfa* file, char16_t*** names, int32_t** kinds, int32_t* count,
                              int32_t* default_index);
}
