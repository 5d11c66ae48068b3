// Stream operations on file-access objects: open with a mode and a version
// request, close, reads (blocks, lines, items, whole files), writes, positions,
// access tests, sizes, mode bits and deletion. Text streams convert through
// the transcoding of pfa_transcode.h.
#pragma once

#include "pfa/pfa.h"

#include <cstdarg>
#include <cstdint>

// Version requests of the open calls.
enum : int32_t {
    PFA_VERS_AS_NAMED = 0,
    PFA_VERS_HIGHEST = 1,
    PFA_VERS_NEW = 2,
    PFA_VERS_AUTO = 4,
};

// Events of the "ctpfa" notification application (pfa_notify_application):
// 1 and 2 ask around reading and changing the current directory, 4 before an
// open (a hook may refuse it or hand back a substitute object), 5 after it.
enum : int32_t {
    PFA_EVENT_GET_CURRENT_DIR = 1,
    PFA_EVENT_SET_CURRENT_DIR = 2,
    PFA_EVENT_BEFORE_OPEN = 4,
    PFA_EVENT_AFTER_OPEN = 5,
};

extern "C" {

// The key of the "ctpfa" application, registered on first use.
int32_t pfa_notify_application();

// Calls `visit` for each hook registered for `event` of the "ctpfa" application, in the
// notification service's order, until one answers non-zero; that answer, else 0.
typedef int32_t (*pfa_hook_visit)(void (*hook)(), int32_t id, void* data, void* context);
int32_t pfa_notify_each(int32_t event, pfa_hook_visit visit, void* context);

// 0 when the stream is open. 11 invalid object, directory or null mode; 3 for
// an object on another host, already open, an instance name, a name that
// cannot be composed, or request 2 without 'w'; else the version step's or
// the location's code. A failed open leaves the chosen version stored.
int32_t pfa_fopen(pfa* file, int32_t version_request, const char16_t* mode);
int32_t pfa_fopen_mb(pfa* file, int32_t version_request, const char* mode);
// A new object for the name, opened; null when it cannot be opened (the
// object is then disposed). Request 0 on a name without version uses the
// name in its exact case.
pfa* pfa_fopen_name(const char* name, const char* mode, int32_t version_request);
pfa* pfa_fopen_name_auto(const char* name, const char* mode);

// 11 invalid, 10 not open; else the close result. The object stays.
int32_t pfa_close(pfa* file);
// Closes an open object and frees it; an object that cannot be closed is
// kept and the close code returned. 0 for a null pointer or object.
int32_t pfa_dispose(pfa** file);

// Reads at most `maximum` bytes, stopping after `stop` when it is '\n': 0
// with data, 5 at the end with none. When fewer than `maximum` bytes were
// read a NUL follows them. 11 invalid or directory, 10 not open.
int32_t pfa_read_file_low(pfa* file, int32_t maximum, int32_t* count, char* buffer, int32_t stop);
int32_t pfa_read_file(pfa* file, int32_t maximum, int32_t* count, char* buffer);
int32_t pfa_fgets(pfa* file, int32_t maximum, int32_t* count, char* buffer);
// One line (newline kept) of at most capacity-1 units, in the running mode's wide form; null at end
// of file and on failure.
char16_t* pfa_fgetws(char16_t* buffer, int32_t capacity, pfa* stream);
// Whole items read; 0 when the read failed.
int32_t pfa_fread(void* buffer, int32_t item_size, int32_t item_count, pfa* file);
// Scans one line of at most 260 bytes: the read's error other than 5, 1 when
// no item was converted, else 0 or 5 at the end.
int32_t pfa_fscanf(pfa* file, const char* format, ...);

// The whole file in a block from getmem (freed by the caller), with a NUL
// appended and counted unless the stream is raw. A read error is returned
// as such. 9 null buffer pointer, 11 invalid object, directory or mode.
int32_t pfa_read_whole_file(pfa* file, const char* mode, int32_t version_request, char** buffer,
                            int32_t* size, int32_t* encoding);
int32_t pfa_read_whole_file_by_name(const char* name, const char* mode, int32_t version_request,
                                    char** buffer, int32_t* size, int32_t* encoding);
int32_t pfa_read_whole_file_by_wname(const char16_t* name, const char* mode, int32_t version_request,
                                     char** buffer, int32_t* size, int32_t* encoding);

// 0, or 15 when characters the file's encoding cannot hold were replaced.
int32_t pfa_write_file(pfa* file, int32_t count, const void* bytes);
int32_t pfa_fputs(pfa* file, const char* text);
// Formatted by the system's printf engine; 1 when formatting fails.
int32_t pfa_fprintf(pfa* file, const char* format, ...);
int32_t pfa_vfprintf(pfa* file, const char* format, va_list arguments);
int32_t pfa_fflush(pfa* file);

// Byte offsets in the file (a mark at its start is not skipped by offset 0
// but by the rewinds).
int32_t pfa_get_file_position(pfa* file, int64_t* position);
int32_t pfa_set_file_position(pfa* file, int64_t position);
int32_t pfa_rewind(pfa* file);
int32_t pfa_seek_end(pfa* file);
int32_t pfa_setbuf(pfa* file, char* buffer);
int32_t pfa_set_unbuffered(pfa* file);

// Non-zero when granted, 0 for an invalid object, -1 when the location has
// no access test. Modes: 0 exists, 2 writable, 4 readable.
int32_t pfa_access(pfa* file, int32_t mode);
int32_t pfa_get_file_size(pfa* file, int64_t* size);
int32_t pfa_chmod(pfa* file, int32_t mode);
// which: 0 the object's version, 1 the highest, 3 every version. 8 for an
// open object or one on another host.
int32_t pfa_delete_file(pfa* file, int32_t which);
}
