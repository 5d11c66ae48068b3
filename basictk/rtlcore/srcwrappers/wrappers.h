// The system wrapper table: every runtime-library, file, environment, time and socket call of the
// libraries jumps through a slot here, so that a base layer (the Unicode library) and overrides on top
// of it can replace functions for the whole module. Also the standard streams, the per-descriptor
// stdio records and the sink and source tables of the printf and scanf engines.
#pragma once

#include "basictk/rtlcore/srcwrappers/printf.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <wctype.h>
#include <cstdio>
#include <ctime>

struct stat;
struct sockaddr;
struct addrinfo;
struct timeval;
struct hostent;

// Operation record: function-pointer words by position; position 0 is a header word. A NULL word
// leaves its operation unchanged.
constexpr int kBtkOpPositions = 504;
struct btk_op_record {
    void* op[kBtkOpPositions];
};

// Positions of the operations this platform supplies; the others carry no operation here.
enum btk_op_position : int {
    BTK_OP_MBTOWC_BUF = 38,
    BTK_OP_BTOWC = 39,
    BTK_OP_WCTOB = 40,
    BTK_OP_ISWALNUM = 42,
    BTK_OP_ISWALPHA = 43,
    BTK_OP_ISWASCII = 44,
    BTK_OP_ISWCNTRL = 45,
    BTK_OP_ISWDIGIT = 46,
    BTK_OP_ISWGRAPH = 47,
    BTK_OP_ISWLOWER = 48,
    BTK_OP_ISWPRINT = 49,
    BTK_OP_ISWPUNCT = 50,
    BTK_OP_ISWSPACE = 51,
    BTK_OP_ISWUPPER = 52,
    BTK_OP_ISWXDIGIT = 53,
    BTK_OP_ISWRTL = 54,
    BTK_OP_ISWRTL_LANG = 55,
    BTK_OP_TOWLOWER = 56,
    BTK_OP_TOWUPPER = 57,
    BTK_OP_ISWCTYPE = 58,
    BTK_OP_TOWCTRANS = 59,
    BTK_OP_WCSICMP = 61,
    BTK_OP_WCSNICMP = 62,
    BTK_OP_WCSCOLL = 63,
    BTK_OP_MBLEN = 64,
    BTK_OP_MBRLEN = 65,
    BTK_OP_MBTOWC = 66,
    BTK_OP_MBRTOWC = 67,
    BTK_OP_WCTOMB = 68,
    BTK_OP_WCRTOMB = 69,
    BTK_OP_WCSRTOMBS = 70,
    BTK_OP_MBSTOWCS = 71,
    BTK_OP_MBSRTOWCS = 72,
    BTK_OP_WCSTOMBS = 73,
    BTK_OP_MBS_TO_WCS_ESC = 74,
    BTK_OP_WCS_TO_MBS_ESC = 75,
    BTK_OP_STRICMP = 76,
    BTK_OP_STRNICMP = 77,
    BTK_OP_STRCOLL = 78,
    BTK_OP_ISMBBLEAD = 79,
    BTK_OP_MBSCSPN = 80,
    BTK_OP_MBSLWR = 81,
    BTK_OP_MBSNBCNT = 82,
    BTK_OP_MBSNCCNT = 83,
    BTK_OP_MBSSPN = 84,
    BTK_OP_MBSSTR = 85,
    BTK_OP_MBSUPR = 86,
    BTK_OP_STRUPR = 87,
    BTK_OP_STRLWR = 88,
    BTK_OP_STRNCOLL = 89,
    BTK_OP_STRICOLL = 90,
    BTK_OP_STRNICOLL = 91,
    BTK_OP_STRFTIME = 92,
    BTK_OP_TMPNAM = 93,
    BTK_OP_TEMPNAM = 94,
    BTK_OP_MKTEMP = 95,
    BTK_OP_EXECV = 96,
    BTK_OP_EXECVP = 97,
    BTK_OP_EXECVE = 98,
    BTK_OP_SPAWNV = 99,
    BTK_OP_SPAWNVP = 100,
    BTK_OP_SPAWNVE = 101,
    BTK_OP_EXECVPE = 102,
    BTK_OP_SPAWNVPE = 103,
    BTK_OP_MKDIR = 106,
    BTK_OP_FINDFIRST64I32 = 107,
    BTK_OP_FINDFIRST64 = 108,
    BTK_OP_FINDFIRSTI64 = 109,
    BTK_OP_FINDNEXT64I32 = 110,
    BTK_OP_FINDNEXT64 = 111,
    BTK_OP_FINDNEXTI64 = 112,
    BTK_OP_STAT64 = 113,
    BTK_OP_CREAT = 117,
    BTK_OP_CHMOD = 118,
    BTK_OP_ACCESS = 119,
    BTK_OP_RMDIR = 120,
    BTK_OP_CHDIR = 121,
    BTK_OP_GETCWD = 122,
    BTK_OP_OPEN = 123,
    BTK_OP_UNLINK = 124,
    BTK_OP_REMOVE = 125,
    BTK_OP_RENAME = 126,
    BTK_OP_SYSTEM = 127,
    BTK_OP_GETENV = 128,
    BTK_OP_PUTENV = 129,
    BTK_OP_STAT = 130,
    BTK_OP_FOPEN = 131,
    BTK_OP_FREOPEN = 132,
    BTK_OP_FDOPEN = 134,
    BTK_OP_FCLOSE = 136,
    BTK_OP_TMPFILE = 137,
    BTK_OP_WACCESS = 144,
    BTK_OP_WMKDIR = 146,
    BTK_OP_WRMDIR = 147,
    BTK_OP_WCHDIR = 148,
    BTK_OP_WGETCWD = 149,
    BTK_OP_WOPEN = 152,
    BTK_OP_WRENAME = 154,
    BTK_OP_WREMOVE = 155,
    BTK_OP_WUNLINK = 156,
    BTK_OP_FINDCLOSE = 157,
    BTK_OP_WSTAT = 158,
    BTK_OP_WFINDFIRST64I32 = 163,
    BTK_OP_WFINDFIRST64 = 164,
    BTK_OP_WFINDFIRSTI64 = 165,
    BTK_OP_WFINDNEXT64I32 = 166,
    BTK_OP_WFINDNEXT64 = 167,
    BTK_OP_WFINDNEXTI64 = 168,
    BTK_OP_WGETENV = 169,
    BTK_OP_WMKTEMP = 171,
    BTK_OP_WTEMPNAM = 172,
    BTK_OP_WTMPNAM = 173,
    BTK_OP_WEXECV = 174,
    BTK_OP_WEXECVP = 175,
    BTK_OP_WEXECVE = 176,
    BTK_OP_WEXECVPE = 177,
    BTK_OP_WSPAWNV = 178,
    BTK_OP_WSPAWNVP = 179,
    BTK_OP_WSPAWNVE = 180,
    BTK_OP_WSPAWNVPE = 181,
    BTK_OP_WSYSTEM = 182,
    BTK_OP_COPYFILEA = 247,
    BTK_OP_CREATEDIRECTORYA = 249,
    BTK_OP_CREATEFILEA = 251,
    BTK_OP_DELETEFILEA = 253,
    BTK_OP_FINDFIRSTFILEA = 255,
    BTK_OP_FINDNEXTFILEA = 256,
    BTK_OP_GETCOMPUTERNAMEA = 257,
    BTK_OP_GETCURRENTDIRECTORYA = 258,
    BTK_OP_GETFILEATTRIBUTESA = 259,
    BTK_OP_MOVEFILEA = 260,
    BTK_OP_MOVEFILEEXA = 261,
    BTK_OP_REMOVEDIRECTORYA = 262,
    BTK_OP_SETCURRENTDIRECTORYA = 263,
    BTK_OP_SETFILEATTRIBUTESA = 264,
    BTK_OP_REGCONNECTREGISTRYA = 267,
    BTK_OP_REGCREATEKEYEXA = 268,
    BTK_OP_REGDELETEKEYA = 269,
    BTK_OP_REGDELETEVALUEA = 271,
    BTK_OP_REGENUMKEYEXA = 272,
    BTK_OP_REGENUMVALUEA = 273,
    BTK_OP_REGOPENKEYA = 274,
    BTK_OP_REGOPENKEYEXA = 275,
    BTK_OP_REGQUERYINFOKEYA = 276,
    BTK_OP_REGQUERYVALUEEXA = 277,
    BTK_OP_REGSETVALUEEXA = 278,
    BTK_OP_GETFULLPATHNAMEA = 279,
    BTK_OP_GETTEMPFILENAMEA = 280,
    BTK_OP_COPYFILEW = 347,
    BTK_OP_CREATEDIRECTORYW = 349,
    BTK_OP_CREATEFILEW = 351,
    BTK_OP_DELETEFILEW = 353,
    BTK_OP_FINDFIRSTFILEW = 355,
    BTK_OP_FINDNEXTFILEW = 356,
    BTK_OP_GETCOMPUTERNAMEW = 357,
    BTK_OP_GETCURRENTDIRECTORYW = 358,
    BTK_OP_GETFILEATTRIBUTESW = 359,
    BTK_OP_MOVEFILEW = 360,
    BTK_OP_MOVEFILEEXW = 361,
    BTK_OP_REMOVEDIRECTORYW = 362,
    BTK_OP_SETCURRENTDIRECTORYW = 363,
    BTK_OP_SETFILEATTRIBUTESW = 364,
    BTK_OP_REGCONNECTREGISTRYW = 367,
    BTK_OP_REGCREATEKEYEXW = 368,
    BTK_OP_REGDELETEKEYW = 369,
    BTK_OP_REGDELETEVALUEW = 371,
    BTK_OP_REGENUMKEYEXW = 372,
    BTK_OP_REGENUMVALUEW = 373,
    BTK_OP_REGOPENKEYW = 374,
    BTK_OP_REGOPENKEYEXW = 375,
    BTK_OP_REGQUERYINFOKEYW = 376,
    BTK_OP_REGQUERYVALUEEXW = 377,
    BTK_OP_REGSETVALUEEXW = 378,
    BTK_OP_FINDCLOSEW32 = 379,
    BTK_OP_CLOSEHANDLE = 380,
    BTK_OP_REGCLOSEKEY = 381,
    BTK_OP_GETFULLPATHNAMEW = 387,
    BTK_OP_GETTEMPFILENAMEW = 388,
    BTK_OP_TIME = 455,
    BTK_OP_FTIME = 456,
    BTK_OP_CLOSE = 457,
    BTK_OP_SOCKET = 458,
    BTK_OP_BIND = 459,
    BTK_OP_SEND = 460,
    BTK_OP_SENDTO = 461,
    BTK_OP_RECV = 462,
    BTK_OP_RECVFROM = 463,
    BTK_OP_CONNECT = 464,
    BTK_OP_ACCEPT = 465,
    BTK_OP_LISTEN = 466,
    BTK_OP_CLOSESOCKET = 467,
    BTK_OP_SHUTDOWN = 468,
    BTK_OP_GETSOCKOPT = 469,
    BTK_OP_SETSOCKOPT = 470,
    BTK_OP_SOCKET_SET_INHERIT = 471,
    BTK_OP_SOCKET_SET_NONBLOCKING = 472,
    BTK_OP_GETSOCKNAME = 473,
    BTK_OP_GETPEERNAME = 474,
    BTK_OP_SELECT = 475,
    BTK_OP_FD_SET = 476,
    BTK_OP_FD_CLR = 477,
    BTK_OP_FD_ISSET = 478,
    BTK_OP_GETHOSTNAME = 479,
    BTK_OP_WCS_TO_NATIVE = 482,
    BTK_OP_WCS_TO_NATIVE_ALLOC = 483,
    BTK_OP_MBS_TO_WCS = 484,
    BTK_OP_MBS_TO_WCS_ALLOC = 485,
    BTK_OP_BUILTIN_WCS_TO_NATIVE = 486,
    BTK_OP_BUILTIN_WCS_TO_NATIVE_ALLOC = 487,
    BTK_OP_BUILTIN_MBS_TO_WCS = 488,
    BTK_OP_BUILTIN_MBS_TO_WCS_ALLOC = 489,
    BTK_OP_SOCKET_BYTES_AVAILABLE = 490,
    BTK_OP_GETADDRINFO = 491,
    BTK_OP_FREEADDRINFO = 492,
    BTK_OP_GETNAMEINFO = 493,
    BTK_OP_WCS_TO_NATIVE_FLAGS = 502,
    BTK_OP_MBS_TO_WCS_FLAGS = 503,
};

// Installers and the table's set-up (run once by the runtime initialisation).
void btk_rtl_install_base(const btk_op_record* record);
void btk_rtl_reset_base();
void btk_rtl_install_overrides(const btk_op_record* record);
void btk_rtl_remove_overrides();
int32_t btk_rtl_wrappers_init();

// The "rtlcore" record that the runtime publishes for other libraries.
struct btk_rtlcore_record {
    void* reserved[2];
    FILE* std_in;
    FILE* std_out;
    FILE* std_err;
    struct btk_stdio_record* stdio_records;
    struct btk_stdio_record* stdio_template;
    void (*install_base)(const btk_op_record*);
    void (*reset_base)();
    void (*install_overrides)(const btk_op_record*);
    void (*remove_overrides)();
};
const btk_rtlcore_record* btk_rtlcore_published_record();

// Per-descriptor stdio record: the buffered-stream functions through which every stdio call of the
// libraries on that descriptor passes; each receives the record as its last argument.
struct btk_stdio_record {
    size_t (*fread)(void* buffer, size_t size, size_t count, FILE* stream, btk_stdio_record* self);
    size_t (*fwrite)(const void* buffer, size_t size, size_t count, FILE* stream, btk_stdio_record* self);
    int (*fflush)(FILE* stream, btk_stdio_record* self);
    int (*fseek)(FILE* stream, long offset, int origin, btk_stdio_record* self);
    int (*fseeki64)(FILE* stream, int64_t offset, int origin, btk_stdio_record* self);
    long (*ftell)(FILE* stream, btk_stdio_record* self);
    int64_t (*ftelli64)(FILE* stream, btk_stdio_record* self);
    int (*fgetpos)(FILE* stream, fpos_t* pos, btk_stdio_record* self);
    int (*fsetpos)(FILE* stream, const fpos_t* pos, btk_stdio_record* self);
    int (*flushall)(btk_stdio_record* self);
    char* (*fgets)(char* buffer, int size, FILE* stream, btk_stdio_record* self);
    char16_t* (*fgetws)(char16_t* buffer, int size, FILE* stream, btk_stdio_record* self);
    int (*fputs)(const char* text, FILE* stream, btk_stdio_record* self);
    int (*fputws)(const char16_t* text, FILE* stream, btk_stdio_record* self);
    int (*fgetc)(FILE* stream, btk_stdio_record* self);
    int (*fgetwc)(FILE* stream, btk_stdio_record* self);
    int (*fputc)(int c, FILE* stream, btk_stdio_record* self);
    int (*fputwc)(int c, FILE* stream, btk_stdio_record* self);
    int (*ungetc)(int c, FILE* stream, btk_stdio_record* self);
    int (*ungetwc)(int c, FILE* stream, btk_stdio_record* self);
    void* user;
};
// The record of a stream's descriptor (-2 for a stream without one, up to 2047).
btk_stdio_record* btk_stdio_record_of(FILE* stream);

// Standard streams.
FILE* btk_stdin();
FILE* btk_stdout();
FILE* btk_stderr();
int btk_set_stdin(FILE* stream);
int btk_set_stdout(FILE* stream);
int btk_set_stderr(FILE* stream);

// Stdio entries over the records.
size_t btk_fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t btk_fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
int btk_fputs(const char* text, FILE* stream);
char16_t* btk_fgetws(char16_t* buffer, int size, FILE* stream);
int btk_fseeki64(FILE* stream, int64_t offset, int origin);
int64_t btk_ftelli64(FILE* stream);
int btk_fflush(FILE* stream);
int btk_feof(FILE* stream);
int btk_ferror(FILE* stream);
char* btk_fullpath(char* out, const char* path, size_t size);

// Sink and source tables of the engines on stdio streams (sink: btk_stream_sink) and on strings.
struct btk_stream_sink {
    FILE* stream;
    char* start;
    char* end;
    char* limit;
};
struct btk_scan_source {
    FILE* stream; // NULL for a string source
    const char* start;
    const char* pos;
    const char* end;
    char one_byte;
};
const btk_io_ops* btk_stream_io_ops();
const btk_io_ops* btk_string_io_ops();

// Character and string entries (positions 38 to 92).
int btk_mbtowc_buf(char16_t* out, const char* text, size_t length);
int btk_btowc(int c);
int btk_wctob(int c);
int btk_iswalnum(int c);
int btk_iswalpha(int c);
int btk_iswascii(int c);
int btk_iswcntrl(int c);
int btk_iswdigit(int c);
int btk_iswgraph(int c);
int btk_iswlower(int c);
int btk_iswprint(int c);
int btk_iswpunct(int c);
int btk_iswspace(int c);
int btk_iswupper(int c);
int btk_iswxdigit(int c);
int btk_iswrtl(int c);
int btk_iswrtl_lang(int c);
int btk_towlower(int c);
int btk_towupper(int c);
int btk_iswctype(int c, wctype_t key);
int btk_towctrans(int c, wctrans_t key);
int btk_wcsicmp(const char16_t* a, const char16_t* b);
int btk_wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
int btk_wcscoll(const char16_t* a, const char16_t* b);
int btk_mblen(const char* text, size_t length);
int btk_mbrlen(const char* text, size_t length, mbstate_t* state);
int btk_mbtowc(char16_t* out, const char* text, size_t length);
int btk_mbrtowc(char16_t* out, const char* text, size_t length, mbstate_t* state);
int btk_wctomb(char* out, int c);
int btk_wcrtomb(char* out, int c, mbstate_t* state);
int btk_wcsrtombs(char* out, const char16_t** text, size_t n, mbstate_t* state);
int btk_mbsrtowcs(char16_t* out, const char** text, size_t n, mbstate_t* state);
long btk_mbstowcs(char16_t* out, const char* text, size_t capacity);
long btk_wcstombs(char* out, const char16_t* text, size_t capacity);
int btk_stricmp(const char* a, const char* b);
int btk_strnicmp(const char* a, const char* b, size_t n);
int btk_strcoll(const char* a, const char* b);
char* btk_strupr(char* text);
char* btk_strlwr(char* text);
int btk_strncoll(const char* a, const char* b, size_t n);
int btk_stricoll(const char* a, const char* b);
int btk_strnicoll(const char* a, const char* b, size_t n);
// Case of multibyte text in place (the Unicode layer installs full case mapping; built-in: ASCII).
char* btk_mbsupr(char* text);
char* btk_mbslwr(char* text);
// Whether the byte leads a multibyte character (built-in: none does); spans, counts and searches of
// multibyte text (built-in: one byte a character).
int btk_ismbblead(int c);
size_t btk_mbscspn(const char* text, const char* set);
size_t btk_mbsspn(const char* text, const char* set);
size_t btk_mbsnbcnt(const char* text, size_t n);
size_t btk_mbsnccnt(const char* text, size_t n);
const char* btk_mbsstr(const char* text, const char* part);
size_t btk_strftime(char* out, size_t size, const char* format, const struct tm* time);

// Runtime-library entries (positions 93 to 182), each with its _base form.
char* btk_tempnam(const char* directory, const char* prefix);
int btk_mkdir(const char* path);
int btk_stat64(const char* path, struct stat* out);
int btk_creat(const char* path, int mode);
int btk_chmod(const char* path, int mode);
int btk_access(const char* path, int mode);
int btk_rmdir(const char* path);
int btk_chdir(const char* path);
char* btk_getcwd(char* buffer, int size);
int btk_open(const char* path, int flags, ...);
int btk_unlink(const char* path);
int btk_remove(const char* path);
int btk_rename(const char* from, const char* to);
int btk_system(const char* command);
char* btk_getenv(const char* name);
char* btk_getenv_base(const char* name);
int btk_putenv(const char* assignment);
int btk_stat(const char* path, struct stat* out);
FILE* btk_fopen(const char* path, const char* mode);
FILE* btk_freopen(const char* path, const char* mode, FILE* stream);
FILE* btk_fdopen(int fd, const char* mode);
int btk_fclose(FILE* stream);
FILE* btk_tmpfile();
int btk_waccess(const char16_t* path, int mode);
int btk_wmkdir(const char16_t* path);
int btk_wrmdir(const char16_t* path);
int btk_wchdir(const char16_t* path);
char16_t* btk_wgetcwd(char16_t* buffer, int size);
int btk_wopen(const char16_t* path, int flags, ...);
int btk_wrename(const char16_t* from, const char16_t* to);
int btk_wremove(const char16_t* path);
int btk_wunlink(const char16_t* path);
int btk_wstat(const char16_t* path, struct stat* out);
char16_t* btk_wgetenv(const char16_t* name);

// Win32 file functions (positions 247 to 280 with base slots, 347 to 392): BOOL results are non-zero on
// success; the reason of a failure is in errno. Attributes: 0x10 directory, 0x1 read-only, 0x80 normal,
// 0xFFFFFFFF for a missing file. MoveFile refuses an existing target unless MoveFileEx is given
// flag 0x1 (replace existing).
constexpr uint32_t kBtkInvalidFileAttributes = 0xFFFFFFFFu;
int btk_CopyFileA(const char* from, const char* to, int fail_if_exists);
int btk_CreateDirectoryA(const char* path, void* security);
int btk_DeleteFileA(const char* path);
uint32_t btk_GetCurrentDirectoryA(uint32_t size, char* buffer);
uint32_t btk_GetFileAttributesA(const char* path);
int btk_MoveFileA(const char* from, const char* to);
int btk_MoveFileExA(const char* from, const char* to, uint32_t flags);
int btk_RemoveDirectoryA(const char* path);
int btk_SetCurrentDirectoryA(const char* path);
uint32_t btk_GetFullPathNameA(const char* name, uint32_t size, char* buffer, char** file_part);
int btk_CopyFileW(const char16_t* from, const char16_t* to, int fail_if_exists);
int btk_CreateDirectoryW(const char16_t* path, void* security);
int btk_DeleteFileW(const char16_t* path);
uint32_t btk_GetCurrentDirectoryW(uint32_t size, char16_t* buffer);
uint32_t btk_GetFileAttributesW(const char16_t* path);
int btk_MoveFileW(const char16_t* from, const char16_t* to);
int btk_MoveFileExW(const char16_t* from, const char16_t* to, uint32_t flags);
int btk_RemoveDirectoryW(const char16_t* path);
int btk_SetCurrentDirectoryW(const char16_t* path);
uint32_t btk_GetFullPathNameW(const char16_t* name, uint32_t size, char16_t* buffer, char16_t** file_part);

// Time, descriptors and sockets (positions 455 to 493).
time_t btk_time(time_t* out);
int btk_close(int fd);
int btk_socket(int domain, int type, int protocol);
int btk_bind(int socket, const struct sockaddr* address, unsigned length);
long btk_send(int socket, const void* data, size_t length, int flags);
long btk_sendto(int socket, const void* data, size_t length, int flags, const struct sockaddr* to,
                unsigned tolen);
long btk_recv(int socket, void* data, size_t length, int flags);
long btk_recvfrom(int socket, void* data, size_t length, int flags, struct sockaddr* from, unsigned* fromlen);
int btk_connect(int socket, const struct sockaddr* address, unsigned length);
int btk_accept(int socket, struct sockaddr* address, unsigned* length);
int btk_listen(int socket, int backlog);
int btk_closesocket(int socket);
int btk_shutdown(int socket, int how);
int btk_getsockopt(int socket, int level, int name, void* value, unsigned* length);
int btk_setsockopt(int socket, int level, int name, const void* value, unsigned length);
int btk_socket_set_inherit(int socket, int inherit);
int btk_socket_set_nonblocking(int socket, int on);
int btk_getsockname(int socket, struct sockaddr* address, unsigned* length);
int btk_getpeername(int socket, struct sockaddr* address, unsigned* length);
int btk_gethostname(char* name, size_t length);
int btk_socket_bytes_available(int socket, int* count);
int btk_getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                    struct addrinfo** result);
void btk_freeaddrinfo(struct addrinfo* info);
int btk_getnameinfo(const struct sockaddr* address, unsigned length, char* host, unsigned hostlen, char* serv,
                    unsigned servlen, int flags);

// Socket sets in the Windows layout: a count and up to 64 sockets.
struct btk_fd_set {
    unsigned count;
    int sockets[64];
};
int btk_select(int nfds, btk_fd_set* readers, btk_fd_set* writers, btk_fd_set* errors,
               struct timeval* timeout);
int btk_FD_SET(int socket, btk_fd_set* set);
void btk_FD_CLR(int socket, btk_fd_set* set);
int btk_FD_ISSET(int socket, btk_fd_set* set);
btk_fd_set* btk_FD_ZERO(btk_fd_set* set);

// Temporary names: each name handed out is a file just made with exclusive creation (mode 0600), so
// no other process can take it between the call and the caller's open. tmpnam fills a buffer of
// kBtkTmpNameMax bytes (a thread's own one for NULL); mktemp replaces the final "XXXXXX" in place.
constexpr size_t kBtkTmpNameMax = 260;
char* btk_tmpnam(char* buffer);
char* btk_mktemp(char* name_template);
char16_t* btk_wtmpnam(char16_t* buffer);
char16_t* btk_wmktemp(char16_t* name_template);
char16_t* btk_wtempnam(const char16_t* directory, const char16_t* prefix);

// Starting programs: argv words go to the program as they stand; no shell is involved (btk_system and
// btk_wsystem are the shell positions). Spawn modes: wait (exit code), no wait (process id, to be
// waited for with waitpid), overlay (as exec); the exec forms replace this process.
enum : int {
    kBtkSpawnWait = 0,
    kBtkSpawnNoWait = 1,
    kBtkSpawnOverlay = 2,
    kBtkSpawnNoWaitO = 3,
    kBtkSpawnDetach = 4
};
intptr_t btk_spawnv(int mode, const char* path, const char* const* argv);
intptr_t btk_spawnvp(int mode, const char* file, const char* const* argv);
intptr_t btk_spawnve(int mode, const char* path, const char* const* argv, const char* const* envp);
intptr_t btk_spawnvpe(int mode, const char* file, const char* const* argv, const char* const* envp);
intptr_t btk_execv(const char* path, const char* const* argv);
intptr_t btk_execvp(const char* file, const char* const* argv);
intptr_t btk_execve(const char* path, const char* const* argv, const char* const* envp);
intptr_t btk_execvpe(const char* file, const char* const* argv, const char* const* envp);
intptr_t btk_wspawnv(int mode, const char16_t* path, const char16_t* const* argv);
intptr_t btk_wspawnvp(int mode, const char16_t* file, const char16_t* const* argv);
intptr_t btk_wspawnve(int mode, const char16_t* path, const char16_t* const* argv,
                      const char16_t* const* envp);
intptr_t btk_wspawnvpe(int mode, const char16_t* file, const char16_t* const* argv,
                       const char16_t* const* envp);
intptr_t btk_wexecv(const char16_t* path, const char16_t* const* argv);
intptr_t btk_wexecvp(const char16_t* file, const char16_t* const* argv);
intptr_t btk_wexecve(const char16_t* path, const char16_t* const* argv, const char16_t* const* envp);
intptr_t btk_wexecvpe(const char16_t* file, const char16_t* const* argv, const char16_t* const* envp);
int btk_wsystem(const char16_t* command);

// Directory scans: a pattern is a folder path ("/" or "\" separated) and a last part with "*" (any
// run) and "?" (one character), matched without regard to ASCII case; "*.*" matches every name, "."
// and ".." included. The first call gives a handle (-1 and ENOENT when nothing matches), the next
// calls 0 or -1 with ENOENT at the end. Attributes: 0x01 read-only, 0x10 folder.
struct btk_finddata {
    uint32_t attrib;
    int64_t time_create;
    int64_t time_access;
    int64_t time_write;
    int64_t size;
    char name[260];
};
struct btk_wfinddata {
    uint32_t attrib;
    int64_t time_create;
    int64_t time_access;
    int64_t time_write;
    int64_t size;
    char16_t name[260];
};
intptr_t btk_findfirst64(const char* pattern, btk_finddata* data);
intptr_t btk_findfirst64i32(const char* pattern, btk_finddata* data);
intptr_t btk_findfirsti64(const char* pattern, btk_finddata* data);
int btk_findnext64(intptr_t handle, btk_finddata* data);
int btk_findnext64i32(intptr_t handle, btk_finddata* data);
int btk_findnexti64(intptr_t handle, btk_finddata* data);
intptr_t btk_wfindfirst64(const char16_t* pattern, btk_wfinddata* data);
intptr_t btk_wfindfirst64i32(const char16_t* pattern, btk_wfinddata* data);
intptr_t btk_wfindfirsti64(const char16_t* pattern, btk_wfinddata* data);
int btk_wfindnext64(intptr_t handle, btk_wfinddata* data);
int btk_wfindnext64i32(intptr_t handle, btk_wfinddata* data);
int btk_wfindnexti64(intptr_t handle, btk_wfinddata* data);
int btk_findclose(intptr_t handle);

// Win32 handles are descriptors here; kBtkInvalidHandle is the failure value. Times are FILETIME
// values (100-ns units since 1601). Find data carries attributes 0x10 folder, 0x01 read-only, else
// 0x80.
using btk_handle = void*;
inline btk_handle const kBtkInvalidHandle = reinterpret_cast<btk_handle>(intptr_t{-1});
struct btk_filetime {
    uint32_t low;
    uint32_t high;
};
struct btk_find_data_a {
    uint32_t attributes;
    btk_filetime creation_time;
    btk_filetime last_access_time;
    btk_filetime last_write_time;
    uint32_t size_high;
    uint32_t size_low;
    uint32_t reserved0;
    uint32_t reserved1;
    char file_name[260];
    char alternate_name[14];
};
struct btk_find_data_w {
    uint32_t attributes;
    btk_filetime creation_time;
    btk_filetime last_access_time;
    btk_filetime last_write_time;
    uint32_t size_high;
    uint32_t size_low;
    uint32_t reserved0;
    uint32_t reserved1;
    char16_t file_name[260];
    char16_t alternate_name[14];
};
// Access 0x80000000 read, 0x40000000 write; disposition 1 create new, 2 create always, 3 open
// existing, 4 open always, 5 truncate existing. Sharing, security, flags and template do not apply.
btk_handle btk_CreateFileA(const char* path, uint32_t access, uint32_t share, void* security,
                           uint32_t disposition, uint32_t flags, btk_handle template_file);
btk_handle btk_CreateFileW(const char16_t* path, uint32_t access, uint32_t share, void* security,
                           uint32_t disposition, uint32_t flags, btk_handle template_file);
int btk_CloseHandle(btk_handle handle);
btk_handle btk_FindFirstFileA(const char* pattern, btk_find_data_a* data);
int btk_FindNextFileA(btk_handle find, btk_find_data_a* data);
btk_handle btk_FindFirstFileW(const char16_t* pattern, btk_find_data_w* data);
int btk_FindNextFileW(btk_handle find, btk_find_data_w* data);
int btk_FindClose(btk_handle find);
// size: characters of the buffer in, of the name (without terminator) out; too small gives 0, errno
// ENAMETOOLONG and the size needed with the terminator.
int btk_GetComputerNameA(char* buffer, uint32_t* size);
int btk_GetComputerNameW(char16_t* buffer, uint32_t* size);
// Only the read-only attribute (0x01) has a meaning: it clears or sets the write permissions.
int btk_SetFileAttributesA(const char* path, uint32_t attributes);
int btk_SetFileAttributesW(const char16_t* path, uint32_t attributes);
// "<folder>/<up to 3 prefix characters><hex number>.TMP" into a buffer of 260; number 0 draws numbers
// until a file of that name can be made exclusively and gives the number (0 on failure). A folder of
// more than 246 bytes gives 0 with errno ERANGE (a buffer overflow).
uint32_t btk_GetTempFileNameA(const char* folder, const char* prefix, uint32_t unique, char* out);
uint32_t btk_GetTempFileNameW(const char16_t* folder, const char16_t* prefix, uint32_t unique, char16_t* out);

// The registry (positions 267 to 278, 367 to 381) over the file-backed store; arguments, sizes and
// result codes are the registry API's (0, 2 not found, 5 denied, 234 more data ...).
namespace plat::reg {
struct KeyObject;
}
using btk_hkey = plat::reg::KeyObject*;
int32_t btk_RegConnectRegistryA(const char* machine, btk_hkey root, btk_hkey* result);
int32_t btk_RegCreateKeyExA(btk_hkey key, const char* sub_key, uint32_t reserved, const char* class_name,
                            uint32_t options, uint32_t access, const void* security, btk_hkey* result,
                            uint32_t* disposition);
int32_t btk_RegDeleteKeyA(btk_hkey key, const char* sub_key);
int32_t btk_RegDeleteValueA(btk_hkey key, const char* value_name);
int32_t btk_RegEnumKeyExA(btk_hkey key, uint32_t index, char* name, uint32_t* name_capacity,
                          uint32_t* reserved, char* class_name, uint32_t* class_capacity,
                          uint64_t* last_write_time);
int32_t btk_RegEnumValueA(btk_hkey key, uint32_t index, char* name, uint32_t* name_capacity,
                          uint32_t* reserved, uint32_t* type, void* data, uint32_t* size);
int32_t btk_RegOpenKeyA(btk_hkey key, const char* sub_key, btk_hkey* result);
int32_t btk_RegOpenKeyExA(btk_hkey key, const char* sub_key, uint32_t options, uint32_t access,
                          btk_hkey* result);
int32_t btk_RegQueryInfoKeyA(btk_hkey key, char* class_name, uint32_t* class_capacity, uint32_t* reserved,
                             uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                             uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                             uint32_t* security_descriptor_size, uint64_t* last_write_time);
int32_t btk_RegQueryValueExA(btk_hkey key, const char* value_name, uint32_t* reserved, uint32_t* type,
                             void* data, uint32_t* size);
int32_t btk_RegSetValueExA(btk_hkey key, const char* value_name, uint32_t reserved, uint32_t type,
                           const void* data, uint32_t size);
int32_t btk_RegConnectRegistryW(const char16_t* machine, btk_hkey root, btk_hkey* result);
int32_t btk_RegCreateKeyExW(btk_hkey key, const char16_t* sub_key, uint32_t reserved,
                            const char16_t* class_name, uint32_t options, uint32_t access,
                            const void* security, btk_hkey* result, uint32_t* disposition);
int32_t btk_RegDeleteKeyW(btk_hkey key, const char16_t* sub_key);
int32_t btk_RegDeleteValueW(btk_hkey key, const char16_t* value_name);
int32_t btk_RegEnumKeyExW(btk_hkey key, uint32_t index, char16_t* name, uint32_t* name_capacity,
                          uint32_t* reserved, char16_t* class_name, uint32_t* class_capacity,
                          uint64_t* last_write_time);
int32_t btk_RegEnumValueW(btk_hkey key, uint32_t index, char16_t* name, uint32_t* name_capacity,
                          uint32_t* reserved, uint32_t* type, void* data, uint32_t* size);
int32_t btk_RegOpenKeyW(btk_hkey key, const char16_t* sub_key, btk_hkey* result);
int32_t btk_RegOpenKeyExW(btk_hkey key, const char16_t* sub_key, uint32_t options, uint32_t access,
                          btk_hkey* result);
int32_t btk_RegQueryInfoKeyW(btk_hkey key, char16_t* class_name, uint32_t* class_capacity, uint32_t* reserved,
                             uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                             uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                             uint32_t* security_descriptor_size, uint64_t* last_write_time);
int32_t btk_RegQueryValueExW(btk_hkey key, const char16_t* value_name, uint32_t* reserved, uint32_t* type,
                             void* data, uint32_t* size);
int32_t btk_RegSetValueExW(btk_hkey key, const char16_t* value_name, uint32_t reserved, uint32_t type,
                           const void* data, uint32_t size);
int32_t btk_RegCloseKey(btk_hkey key);

// The time with milliseconds, the minutes west of UTC and the daylight-saving flag; gives 0.
struct btk_timeb {
    time_t time;
    unsigned short millitm;
    short timezone;
    short dstflag;
};
int btk_ftime(btk_timeb* out);

// Small wide-string helpers.
char16_t* btk_wcsdup(const char16_t* text);
char16_t* btk_wcsdup_sys(const char16_t* text);
const char16_t* btk_wcsnchr(const char16_t* text, char16_t c, size_t n);
const char16_t* btk_wcsnrchr(const char16_t* text, char16_t c, size_t n);
size_t btk_wcsnlen(const char16_t* text, size_t n);
long btk_parse_digits(const char* text);

namespace btk::wrappers {
// Puts the built-in converters into every conversion slot (Unicode mode off).
void reset_conversion_slots();
} // namespace btk::wrappers

// ---------------------------------------------------------------------------------------------------
// System entries of the file layer, the core services and the launcher. They are no table positions:
// each calls the system directly, so nothing above the runtime names a system call itself. Their
// records (struct stat, struct dirent, struct statfs, struct statvfs, struct utsname) and flags come
// from sys_records.h.
struct dirent;
struct statfs;
struct statvfs;
struct utsname;
struct timespec;
struct btk_dir; // a directory stream

// Access modes of btk_access and btk_access_effective.
constexpr int kBtkAccessExists = 0;
constexpr int kBtkAccessExecute = 1;
constexpr int kBtkAccessWrite = 2;
constexpr int kBtkAccessRead = 4;
// The folder argument of the "at" entries that stands for the current folder.
constexpr int kBtkCurrentFolder = -100;

// 1 when the path names a folder (links followed), else 0.
int btk_is_directory(const char* path);
// Access by the effective user and group (set-id programs test what they may do, not their caller).
int btk_access_effective(const char* path, int mode);
int btk_lstat(const char* path, struct stat* out);
int btk_fstatat(int folder, const char* name, struct stat* out, int flags);
long btk_read(int fd, void* buffer, size_t size);
long btk_write(int fd, const void* data, size_t size);
int64_t btk_lseek(int fd, int64_t offset, int origin);
int btk_ftruncate(int fd, int64_t length);
int btk_dup(int fd);
// Descriptors are opened with close-on-exec, as btk_open's are.
int btk_openat(int folder, const char* name, int flags, int mode);
int btk_unlinkat(int folder, const char* name, int flags);
int btk_chown(const char* path, uint32_t user, uint32_t group);
// Access and modification times; null sets both to now.
int btk_utimens(const char* path, const struct timespec* times);
// A file made exclusively from a template ending in "XXXXXX" and `suffix_length` more characters,
// opened read-write with close-on-exec; -1 on failure.
int btk_mkostemps(char* name_template, int suffix_length);
// A folder made from a template ending in "XXXXXX" (mode 0700); null on failure.
char* btk_mkdtemp(char* name_template);
// The absolute path without links, "." or ".."; allocated with malloc, null on failure.
char* btk_realpath(const char* path);
btk_dir* btk_opendir(const char* path);
// A stream over an open folder descriptor, which the stream then owns.
btk_dir* btk_fdopendir(int fd);
// The next entry, null at the end; valid until the next call on the stream.
struct dirent* btk_readdir(btk_dir* dir);
void btk_rewinddir(btk_dir* dir);
int btk_dirfd(btk_dir* dir);
int btk_closedir(btk_dir* dir);
int btk_statfs(const char* path, struct statfs* out);
int btk_statvfs(const char* path, struct statvfs* out);
int btk_uname(struct utsname* out);
// Account names and numbers: 0 when found, else -1 (errno tells a failure from an unknown one).
int btk_user_name_of(uint32_t user, char* out, size_t size);
int btk_group_name_of(uint32_t group, char* out, size_t size);
int btk_user_id_of(const char* name, uint32_t* user);
int btk_group_id_of(const char* name, uint32_t* group);
// The canonical name of a host as the resolver gives it (getaddrinfo with AI_CANONNAME); 0 on success.
int btk_canonical_host_name(const char* host, char* out, size_t size);
// The real user of this process.
uint32_t btk_user_id();
// The character set of the C library's locale ("UTF-8", "ANSI_X3.4-1968", ...).
const char* btk_locale_codeset();

// The system calls behind the file and environment positions, for a base layer that fills those
// positions itself (the Unicode layer installs its own and calls these), and for callers that need
// what a position's form does not take (the mode of a new folder): they never go through the table.
// btk_sys_open adds close-on-exec; btk_sys_setenv with a null value removes the variable.
int btk_sys_access(const char* path, int mode);
int btk_sys_chdir(const char* path);
int btk_sys_chmod(const char* path, int mode);
int btk_sys_mkdir(const char* path, int mode);
int btk_sys_rmdir(const char* path);
int btk_sys_unlink(const char* path);
int btk_sys_open(const char* path, int flags, int mode);
int btk_sys_stat(const char* path, struct stat* out);
char* btk_sys_getcwd(char* buffer, size_t size);
FILE* btk_sys_fdopen(int fd, const char* mode);
int btk_sys_fileno(FILE* stream);
int btk_sys_setenv(const char* name, const char* value);
